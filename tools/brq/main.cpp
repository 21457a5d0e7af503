// brq: plays the host for the Brisquel library, as a LabVIEW program does,
// and prints what came back.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "library.h"
#include "report.h"

namespace {

const char* const kFooter =
    "Exit status: 0 all calls succeeded; 1 a call returned a failure status (or a check failed);\n"
    "2 bad arguments; 3 the library is missing, cannot be loaded, or lacks an export.\n"
    "Statuses print in hex, with a name where one is known.";

void Header(const brq::Library& library, brq::Report& report, brq::Json& header) {
    const std::string version = library.version();
    header["brq"] = BRQ_TOOL_VERSION;
    header["library"] = {{"path", library.path()}, {"version", version}};
    if (!report.json()) {
        const std::string shown = version.empty() ? std::string() : " (version " + version + ")";
        std::printf("brq %s, Brisquel library %s%s\n", BRQ_TOOL_VERSION, library.path().c_str(), shown.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"brq: calls the Brisquel library the way a LabVIEW host does, with host-sized strings and\n"
                 "arrays, and prints what came back.",
                 "brq"};
    app.footer(kFooter);
    app.fallthrough();

    std::string libraryPath;
    bool json = false;
    bool version = false;
    brq::HostSizes sizes;
    app.add_option("--library", libraryPath, "The Brisquel library to load (default: the one beside brq)");
    app.add_flag("--json", json, "Print one JSON document instead of the report");
    app.add_option("--capacity", sizes.capacity, "Elements the host allocates in each array")
        ->check(CLI::Range(0, 1024))
        ->capture_default_str();
    app.add_option("--string-length", sizes.stringLength, "Bytes the host grants to each output string")
        ->check(CLI::Range(0, 4096))
        ->capture_default_str();
    app.add_flag("--version", version, "Print brq's version and the loaded library's, then stop");

    brq::DemoOptions demo;
    auto* demoCmd = app.add_subcommand("demo", "The typical road, end to end, with a PNG to look at");
    demoCmd->add_option("--out", demo.outputFolder, "Folder for the files the demo writes")->capture_default_str();
    demoCmd->add_option("--gentl-path", demo.genTLPath, "GenTL producer file to walk")->capture_default_str();

    uint32_t enumMask = brq::kAllTransports;
    bool enumClassic = false;
    auto* enumCmd = app.add_subcommand("enum", "Enumerate devices into a host array and print them as a table");
    enumCmd->add_option("--mask", enumMask, "Transport-layer mask (0x1 GigE, 0x4 type 4)")->capture_default_str();
    enumCmd->add_flag("--classic", enumClassic, "Fill classic clusters instead of New ones");

    brq::DeviceChoice choice;
    auto addDeviceOptions = [&choice](CLI::App* cmd) {
        cmd->add_option("--device", choice.index, "Which enumerated device")->capture_default_str();
        cmd->add_option("--mask", choice.mask, "Transport-layer mask for the enumeration")->capture_default_str();
        cmd->add_flag("--classic", choice.classic, "Use the classic cluster layout and its exports");
        cmd->add_flag("--without-log", choice.withoutLog, "Create the handle without the library's log");
    };
    auto* infoCmd = app.add_subcommand("info", "Open a device: access test, handle, device information");
    addDeviceOptions(infoCmd);
    infoCmd->add_option("--access-mode", choice.accessMode, "Access mode for the access test")->capture_default_str();

    std::vector<std::string> keys;
    auto* getCmd = app.add_subcommand("get", "Read string values of a device (BRQ_GetStringValue)");
    getCmd->add_option("KEY", keys, "Names of the values, e.g. DeviceSerialNumber")->required();
    addDeviceOptions(getCmd);

    std::string producer;
    auto* gentlCmd = app.add_subcommand("gentl", "Walk a GenTL producer: interfaces, their devices, a handle each");
    gentlCmd->add_option("PATH", producer, "The producer's file, as the library receives it")->required();

    brq::ActionOptions action;
    auto* actionCmd = app.add_subcommand("action", "Issue a GigE action command and print each device's answer");
    actionCmd->add_option("--cmd-param1", action.param1, "nCmdParam1")->capture_default_str();
    actionCmd->add_option("--cmd-param2", action.param2, "nCmdParam2")->capture_default_str();
    actionCmd->add_option("--cmd-param3", action.param3, "nCmdParam3")->capture_default_str();
    actionCmd->add_option("--cmd-param4", action.param4, "nCmdParam4")->capture_default_str();
    actionCmd->add_option("--cmd-param5", action.param5, "nCmdParam5 (64-bit)")->capture_default_str();
    actionCmd->add_option("--cmd-param6", action.param6, "nCmdParam6")->capture_default_str();

    brq::SaveOptions save;
    auto* saveCmd = app.add_subcommand("save", "Have the library save a test pattern to a file (BRQ_SaveImageToFile)");
    saveCmd->add_option("OUT", save.path, "The file's path, as the library receives it")->required();
    addDeviceOptions(saveCmd);
    saveCmd->add_option("--format", save.format, "nFileParam1: the file format (the stand-in: 1, binary PPM)")
        ->capture_default_str();
    saveCmd->add_option("--width", save.width, "Pattern width")->check(CLI::Range(1, 4096))->capture_default_str();
    saveCmd->add_option("--height", save.height, "Pattern height")->check(CLI::Range(1, 4096))->capture_default_str();

    brq::FileOptions file;
    auto* fileCmd = app.add_subcommand("file", "Write a device file when --data is given, then read it back");
    fileCmd->add_option("NAME", file.name, "The device file's name")->required();
    addDeviceOptions(fileCmd);
    fileCmd->add_option("--data", file.data, "Text to write first (BRQ_FileAccessWrite)");
    fileCmd->add_option("--length", file.readLength, "Bytes of the host's read buffer (default: the data's length, or 256)")
        ->check(CLI::Range(1, 65536));

    std::string rgbIn;
    std::string rgbOut;
    auto* rgbCmd = app.add_subcommand("rgb", "Pack a PPM's 24-bit pixels into 32-bit values, write them as PNG");
    rgbCmd->add_option("IN.ppm", rgbIn, "Binary PPM (P6) to read")->required();
    rgbCmd->add_option("OUT.png", rgbOut, "PNG to write")->required();

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);  // --help
        }
        std::fprintf(stderr, "brq: %s (see brq --help)\n", e.what());
        return brq::kExitUsage;
    }
    if (!version && app.get_subcommands().empty()) {
        std::fprintf(stderr, "brq: a subcommand is required (see brq --help)\n");
        return brq::kExitUsage;
    }

    try {
        if (version) {
            std::printf("brq %s\n", BRQ_TOOL_VERSION);
            std::fflush(stdout);
            const brq::Library library(libraryPath);
            BRQ_EXPORT(library, BRQ_EnumDevices);  // that it is a Brisquel library at all
            const std::string v = library.version();
            std::printf("Brisquel library %s, version %s\n", library.path().c_str(), v.empty() ? "unknown" : v.c_str());
            return 0;
        }
        const brq::Library library(libraryPath);
        brq::Report report(json);
        brq::Json header = brq::Json::object();
        Header(library, report, header);
        brq::Session session{library, sizes, report};
        if (demoCmd->parsed()) {
            brq::DemoCommand(session, demo);
        } else if (enumCmd->parsed()) {
            brq::EnumCommand(session, enumMask, enumClassic);
        } else if (infoCmd->parsed()) {
            brq::InfoCommand(session, choice);
        } else if (getCmd->parsed()) {
            brq::GetCommand(session, choice, keys);
        } else if (gentlCmd->parsed()) {
            brq::GenTLCommand(session, producer);
        } else if (actionCmd->parsed()) {
            brq::ActionCommand(session, action);
        } else if (saveCmd->parsed()) {
            brq::SaveCommand(session, choice, save);
        } else if (fileCmd->parsed()) {
            file.write = fileCmd->count("--data") > 0;
            brq::FileCommand(session, choice, file);
        } else if (rgbCmd->parsed()) {
            brq::RgbCommand(session, rgbIn, rgbOut);
        }
        std::fflush(stdout);
        report.Finish(header);
        return report.failures() == 0 ? 0 : brq::kExitCallFailed;
    } catch (const brq::Failure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "brq: %s\n", failure.what());
        return failure.exitCode();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "brq: %s\n", e.what());
        return brq::kExitCallFailed;
    }
}
