// brq: plays the host for the Brisquel library, as a LabVIEW program does,
// and prints what came back.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "library.h"
#include "report.h"
#include "trace_capture.h"

namespace {

const char* const kFooter =
    "Exit status: 0 all calls succeeded; 1 a call returned a failure status (or a check failed);\n"
    "2 bad arguments; 3 the library is missing, cannot be loaded, or lacks an export.\n"
    "Statuses print in hex, with a name where one is known and the one that produced them:\n"
    "the camera library, or Brisquel itself. With --json, an error is a JSON document too.";

const char* const kGlobalGroup = "Global options (before or after the subcommand)";

// A whole number from `min` to `max`, decimal or 0x hexadecimal, checked on
// the text so that the message says what is expected.
CLI::Validator Whole(uint64_t min, uint64_t max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const std::string expected = "expected a whole number from " + range + " (decimal, or hex with 0x)";
            const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
            const std::string_view digits = std::string_view(text).substr(hex ? 2 : 0);
            const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
            if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0123456789", 1) == std::string::npos) {
                return text + " is out of range: " + expected;
            }
            if (digits.empty() || digits.find_first_not_of(allowed) != std::string_view::npos) {
                return "'" + text + "' is not a number: " + expected;
            }
            errno = 0;
            const unsigned long long value = std::strtoull(std::string(digits).c_str(), nullptr, hex ? 16 : 10);
            if (errno == ERANGE || value < min || value > max) {
                return text + " is out of range: " + expected;
            }
            return std::string();
        },
        range);
}

struct Globals {
    std::string libraryPath;
    bool json = false;
    bool trace = false;
    brq::HostSizes sizes;
    int64_t stringLength = -1;  // none given: each field gets the guide's grant
};

// The options every subcommand takes, listed in each one's help as well.
void AddGlobals(CLI::App* app, Globals& g) {
    app->add_option("--library", g.libraryPath, "The Brisquel library to load (default: the one beside brq)")
        ->group(kGlobalGroup);
    app->add_flag("--json", g.json, "Print one JSON document instead of the report (errors too)")->group(kGlobalGroup);
    app->add_flag("--trace", g.trace,
                  "Switch the library's call trace on and show each call's trace line under its row "
                  "(with --json: the call's \"trace\")")
        ->group(kGlobalGroup);
    app->add_option("--capacity", g.sizes.capacity,
                    "Elements the host allocates in each array (default " + std::to_string(brq::kGuideCapacity) +
                        ", the LabVIEW guide's; 0 passes a null handle, as LabVIEW passes an empty array)")
        ->check(Whole(0, 1024))
        ->group(kGlobalGroup);
    app->add_option("--string-length", g.stringLength,
                    "Bytes the host grants to every output string, instead of the LabVIEW guide's grant for each "
                    "field")
        ->check(Whole(0, 4096))
        ->group(kGlobalGroup);
}

void Header(const brq::Library& library, brq::Report& report, brq::Json& header) {
    const std::string version = library.version();
    header["library"] = {{"path", library.path()}, {"version", version}};
    // What DSGetHandleSize, which brq exports as LabVIEW's memory manager
    // does, answers: always each block's size.
    header["memory_manager"] = "block sizes";
    if (!report.json()) {
        const std::string shown = version.empty() ? std::string() : " (version " + version + ")";
        std::printf("brq %s, Brisquel library %s%s\n", BRQ_TOOL_VERSION, library.path().c_str(), shown.c_str());
        std::printf("memory manager: answers each block's size, as LabVIEW's does\n");
    }
}

bool AskedForJson(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            return true;
        }
    }
    return false;
}

// An error as the user sees it: one line on stderr; with --json also a
// document on stdout.
int Error(bool json, brq::Json document, const std::string& message, int exit) {
    std::fflush(stdout);
    std::fprintf(stderr, "brq: %s\n", message.c_str());
    if (json) {
        document["error"] = message;
        document["exit"] = exit;
        std::printf("%s\n", document.dump(2).c_str());
    }
    return exit;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "brq: calls the Brisquel library the way a LabVIEW host does, with host-sized strings and\n"
        "arrays laid out as the LabVIEW guide's type definitions, and prints what came back.",
        "brq"};
    app.footer(kFooter);

    Globals globals;
    bool version = false;
    AddGlobals(&app, globals);
    app.add_flag("--version", version, "Print brq's version and the loaded library's, then stop");

    auto subcommand = [&](const char* name, const char* description) {
        CLI::App* cmd = app.add_subcommand(name, description);
        cmd->footer(kFooter);
        AddGlobals(cmd, globals);
        return cmd;
    };

    brq::DemoOptions demo;
    auto* demoCmd = subcommand("demo", "The typical road, end to end, with a PNG to look at");
    demoCmd->add_option("--out", demo.outputFolder, "Folder for the files the demo writes (made if missing)")
        ->capture_default_str();
    demoCmd->add_option("--gentl-path", demo.genTLPath, "GenTL producer file to walk")->capture_default_str();

    uint32_t enumMask = brq::kAllTransports;
    bool enumClassic = false;
    bool enumUnion = false;
    const char* const unionHelp =
        "New layout: one call with the whole mask into elements with a string in every slot of both shapes. "
        "For experiments: no LabVIEW type definition is such an element";
    auto* enumCmd = subcommand("enum", "Enumerate devices into host arrays, as a VI does, and print them as tables");
    enumCmd->add_option("--mask", enumMask, "Transport-layer mask (0x1 GigE, 0x4 type 4; default 0x5)")
        ->check(Whole(0, std::numeric_limits<uint32_t>::max()));
    enumCmd->add_flag("--classic", enumClassic, "Fill classic clusters (one call) instead of New ones (one per bit)");
    enumCmd->add_flag("--union-element", enumUnion, unionHelp);

    brq::DeviceChoice choice;
    auto addDeviceOptions = [&](CLI::App* cmd) {
        cmd->add_option("--device", choice.index, "Which enumerated device, counted from 0 (default 0)")
            ->check(Whole(0, std::numeric_limits<int32_t>::max()));
        cmd->add_option("--mask", choice.mask, "Transport-layer mask for the enumeration (default 0x5)")
            ->check(Whole(0, std::numeric_limits<uint32_t>::max()));
        cmd->add_flag("--classic", choice.classic, "Use the classic cluster layout and its exports");
        cmd->add_flag("--union-element", choice.unionElement, unionHelp);
        cmd->add_flag("--without-log", choice.withoutLog, "Create the handle without the library's log");
    };
    auto* infoCmd = subcommand("info", "Open a device: access test, handle, device information");
    addDeviceOptions(infoCmd);
    infoCmd->add_option("--access-mode", choice.accessMode, "Access mode for the access test (default 1)")
        ->check(Whole(0, std::numeric_limits<uint32_t>::max()));

    std::vector<std::string> keys;
    auto* getCmd = subcommand("get", "Read string values of a device (BRQ_GetStringValue)");
    getCmd->add_option("KEY", keys, "Names of the values, e.g. DeviceSerialNumber")->required();
    addDeviceOptions(getCmd);

    std::string producer;
    auto* gentlCmd = subcommand("gentl", "Walk a GenTL producer: interfaces, their devices, a handle each");
    gentlCmd->add_option("PATH", producer, "The producer's file, as the library receives it")->required();

    brq::ActionOptions action;
    auto* actionCmd = subcommand("action",
                                 "Issue a GigE action command and print each device's answer "
                                 "(BRQ_GIGE_IssueActionCommand)");
    const auto u32 = Whole(0, std::numeric_limits<uint32_t>::max());
    const char* const sent = "sent as given; its meaning is the camera library's (default 0)";
    actionCmd->add_option("--cmd-param1", action.param1, std::string("nCmdParam1, ") + sent)->check(u32);
    actionCmd->add_option("--cmd-param2", action.param2, std::string("nCmdParam2, ") + sent)->check(u32);
    actionCmd->add_option("--cmd-param3", action.param3, std::string("nCmdParam3, ") + sent)->check(u32);
    actionCmd->add_option("--cmd-param4", action.param4, std::string("nCmdParam4, ") + sent)->check(u32);
    actionCmd->add_option("--cmd-param5", action.param5, std::string("nCmdParam5 (64 bits), ") + sent)
        ->check(Whole(0, std::numeric_limits<uint64_t>::max()));
    actionCmd->add_option("--cmd-param6", action.param6, std::string("nCmdParam6, ") + sent)->check(u32);

    brq::SaveOptions save;
    auto* saveCmd = subcommand("save", "Have the library save a test pattern to a file (BRQ_SaveImageToFile)");
    saveCmd->add_option("OUT", save.path, "The file's path, as the library receives it")->required();
    addDeviceOptions(saveCmd);
    saveCmd->add_option("--format", save.format, "nFileParam1: the file format (the stand-in: 1, binary PPM)")
        ->check(u32)
        ->capture_default_str();
    saveCmd->add_option("--width", save.width, "Pattern width")->check(Whole(1, 4096))->capture_default_str();
    saveCmd->add_option("--height", save.height, "Pattern height")->check(Whole(1, 4096))->capture_default_str();

    brq::FileOptions file;
    auto* fileCmd = subcommand("file", "Write a device file when --data is given, then read it back");
    fileCmd->add_option("NAME", file.name, "The device file's name")->required();
    addDeviceOptions(fileCmd);
    fileCmd->add_option("--data", file.data, "Text to write first (BRQ_FileAccessWrite)");
    fileCmd
        ->add_option("--length", file.readLength,
                     "Bytes of the host's read buffer (default: the data's length, or 256)")
        ->check(Whole(1, 65536));

    std::string rgbIn;
    std::string rgbOut;
    auto* rgbCmd =
        subcommand("rgb", "Pack an image's pixels into 32-bit values (BRQ_ConvertRGB24ToRGB32), write a PNG");
    rgbCmd->add_option("IN", rgbIn, "Image to read: PNG, PPM, PGM, BMP, JPEG or GIF, at most 256 megapixels")
        ->required();
    rgbCmd->add_option("OUT.png", rgbOut, "PNG to write")->required();

    brq::Json document = {{"brq", BRQ_TOOL_VERSION}};
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);  // --help
        }
        return Error(AskedForJson(argc, argv), document, std::string(e.what()) + " (see brq --help)", brq::kExitUsage);
    }
    const bool json = globals.json;
    if (!version && app.get_subcommands().empty()) {
        return Error(json, document, "a subcommand is required (see brq --help)", brq::kExitUsage);
    }
    if (globals.stringLength >= 0) {
        globals.sizes.stringLength = static_cast<uint32_t>(globals.stringLength);
    }

    if (version) {
        try {
            if (!json) {
                std::printf("brq %s\n", BRQ_TOOL_VERSION);
                std::fflush(stdout);
            }
            const brq::Library library(globals.libraryPath);
            BRQ_EXPORT(library, BRQ_EnumDevices);  // that it is a Brisquel library at all
            const std::string v = library.version();
            if (json) {
                document["library"] = {{"path", library.path()}, {"version", v}};
                document["exit"] = 0;
                std::printf("%s\n", document.dump(2).c_str());
            } else {
                std::printf("Brisquel library %s, version %s\n", library.path().c_str(),
                            v.empty() ? "unknown" : v.c_str());
            }
            return 0;
        } catch (const brq::Failure& failure) {
            return Error(json, document, failure.what(), failure.exitCode());
        }
    }

    brq::Report report(json);
    // Outlives the report's use of it, and goes (with its file) on every way out.
    std::optional<brq::TraceCapture> trace;
    try {
        if (globals.trace) {
            // Before the library is loaded: it reads the switch once, on its first call.
            report.CaptureTrace(&trace.emplace());
        }
        const brq::Library library(globals.libraryPath);
        Header(library, report, document);
        brq::Session session{library, globals.sizes, report};
        if (demoCmd->parsed()) {
            brq::DemoCommand(session, demo);
        } else if (enumCmd->parsed()) {
            brq::EnumCommand(session, enumMask, enumClassic, enumUnion);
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
        report.Finish(document);
        return report.exitCode();
    } catch (const brq::Failure& failure) {
        std::fflush(stdout);
        std::fprintf(stderr, "brq: %s\n", failure.what());
        report.FinishWithError(document, failure.what(), failure.exitCode());
        return failure.exitCode();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "brq: %s\n", e.what());
        report.FinishWithError(document, e.what(), brq::kExitCallFailed);
        return brq::kExitCallFailed;
    }
}
