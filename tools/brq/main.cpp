// brq: plays the host for the Brisquel library, as a LabVIEW program does,
// and prints what came back.
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "host_sim/host_memory.h"
#include "library.h"
#include "presized.h"
#include "report.h"
#include "subcommands.h"
#include "trace_capture.h"

namespace {

const char* const kFooter =
    "Exit status: 0 all calls succeeded and every output came back whole; 1 a call returned a failure\n"
    "status (or a check failed); 2 bad arguments; 3 the library is missing, cannot be loaded, or lacks\n"
    "an export; 4 every call succeeded, but an output was cut or left out (an array or a string too\n"
    "small: the closing line says which).\n"
    "Statuses print in hex, with a name where one is known and the one that produced them:\n"
    "the camera library, or Brisquel itself. With --json, an error is a JSON document too.";

const char* const kGlobalGroup = "Global options (before or after the subcommand)";

struct Globals {
    std::string libraryPath;
    bool json = false;
    bool trace = false;
    brq::HostSizes sizes;
    int64_t capacity = -1;      // none given: empty arrays (brq), or the guide's capacity (brq-presized)
    int64_t stringLength = -1;  // none given: null strings (brq), or the guide's grant for each field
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
    app->add_option("--capacity", g.capacity,
                    "Pre-sized host memory: elements the host allocates in each array (the pre-sized road's "
                    "default " +
                        std::to_string(brq::kGuideCapacity) +
                        "; 0 passes an empty array, a handle whose dimSize is 0), with a memory manager that only "
                        "answers sizes, so that nothing is resized (runs " BRQ_PRESIZED_HOST ")")
        ->check(brq::Whole(0, 1024))
        ->group(kGlobalGroup);
    app->add_option(
           "--string-length", g.stringLength,
           "Pre-sized host memory: bytes the host grants to every output string, instead of the LabVIEW "
           "guide's grant for each field, with a memory manager that only answers sizes (runs " BRQ_PRESIZED_HOST ")")
        ->check(brq::Whole(0, 4096))
        ->group(kGlobalGroup);
}

// The ABI this program and the library it loads are built for: the host
// layouts the library lays out ("x86": 32-bit LabVIEW's, "x64": a 64-bit
// host's).
constexpr const char* kAbi = BRQ_ABI_X86 != 0 ? "x86" : "x64";

void Header(const brq::Library& library, const brq::HostSizes& sizes, brq::Report& report, brq::Json& header) {
    const std::string version = library.version();
    header["library"] = {{"path", library.path()}, {"version", version}, {"abi", kAbi}};
    // The host this program plays, and what its memory manager (the
    // functions it exports under LabVIEW's names) does.
    header["host"] = brq::kHostName;
    header["memory_manager"] = brq::kHostResizes ? "resizing" : "block sizes";
    if (!brq::kHostResizes) {
        header["capacity"] = sizes.capacity;
        header["string_length"] = sizes.stringLength ? brq::Json(*sizes.stringLength) : brq::Json("guide");
    }
    if (!report.json()) {
        const std::string shown = version.empty() ? std::string() : " (version " + version + ")";
        std::printf("brq %s, Brisquel library %s%s\n", BRQ_TOOL_VERSION, library.path().c_str(), shown.c_str());
        if (brq::kHostResizes) {
            std::printf(
                "host: brq; memory manager: sizes, checks, resizes, makes and disposes handles, as "
                "LabVIEW's does; arrays go in empty, strings as null handles, nothing granted\n");
        } else {
            const std::string strings = sizes.stringLength ? std::to_string(*sizes.stringLength) + " bytes"
                                                           : std::string("the guide's grant for its field");
            std::printf(
                "host: %s; memory manager: answers each block's size only, as a host that cannot "
                "resize; arrays pre-sized to %llu elements, every string to %s\n",
                brq::kHostName, static_cast<unsigned long long>(sizes.capacity), strings.c_str());
        }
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

// --version: brq's version, then the library's, which must be a Brisquel one.
int PrintVersions(const Globals& globals, brq::Json document) {
    const bool json = globals.json;
    try {
        if (!json) {
            std::printf("brq %s\n", BRQ_TOOL_VERSION);
            std::fflush(stdout);
        }
        const brq::Library library(globals.libraryPath);
        BRQ_EXPORT(library, BRQ_EnumDevices);  // that it is a Brisquel library at all
        const std::string v = library.version();
        if (json) {
            document["library"] = {{"path", library.path()}, {"version", v}, {"abi", kAbi}};
            document["host"] = brq::kHostName;
            document["exit"] = 0;
            std::printf("%s\n", document.dump(2).c_str());
        } else {
            std::printf("Brisquel library %s, version %s\n", library.path().c_str(), v.empty() ? "unknown" : v.c_str());
        }
        return 0;
    } catch (const brq::Failure& failure) {
        return Error(json, document, failure.what(), failure.exitCode());
    }
}

// Loads the library and runs one subcommand; returns the exit status.
int Run(const Globals& globals, const brq::Subcommand& subcommand, brq::Arguments& arguments, const CLI::App& parsed,
        brq::Json document) {
    brq::Report report(globals.json);
    // Outlives the report's use of it, and goes (with its file) on every way out.
    std::optional<brq::TraceCapture> trace;
    try {
        if (globals.trace) {
            // Before the library is loaded: it reads the switch once, on its first call.
            report.CaptureTrace(&trace.emplace());
        }
        const brq::Library library(globals.libraryPath);
        Header(library, globals.sizes, report, document);
        brq::Session session{library, globals.sizes, report, {}};
        subcommand.run(session, arguments, parsed);
        // The host memory the calls kept goes as LabVIEW releases it when a
        // VI is done; after that no handle of the run may be left.
        session.kept.clear();
        if (const std::size_t left = hostsim::LiveHandleCount(); left != 0) {
            report.Fail(std::to_string(left) + " host handle(s) still live after LabVIEW's release");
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{
        "brq: calls the Brisquel library the way a LabVIEW host does, with strings and arrays laid\n"
        "out as the LabVIEW guide's type definitions, and prints what came back. By default the\n"
        "arrays go in empty and the strings null, and LabVIEW's memory manager lets the library size\n"
        "them; --capacity and --string-length pre-size them instead, in a host that cannot resize.",
        "brq"};
    app.footer(kFooter);
    Globals globals;
    bool version = false;
    AddGlobals(&app, globals);
    app.add_flag("--version", version, "Print brq's version and the loaded library's, then stop");

    brq::Arguments arguments;
    std::vector<CLI::App*> commands;
    for (const brq::Subcommand& subcommand : brq::Subcommands()) {
        CLI::App* command = app.add_subcommand(subcommand.name, subcommand.description);
        command->footer(kFooter);
        AddGlobals(command, globals);
        subcommand.addOptions(*command, arguments);
        commands.push_back(command);
    }

    const brq::Json document = {{"brq", BRQ_TOOL_VERSION}};
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) {
            return app.exit(e);  // --help
        }
        return Error(AskedForJson(argc, argv), document, std::string(e.what()) + " (see brq --help)", brq::kExitUsage);
    }
    // Pre-sized host memory needs a host that cannot resize: another
    // program, which makes the run in this one's place.
    if (brq::kHostResizes && (globals.capacity >= 0 || globals.stringLength >= 0)) {
        try {
            std::fflush(stdout);
            return brq::RunPresizedHost(argv);
        } catch (const brq::Failure& failure) {
            return Error(globals.json, document, failure.what(), failure.exitCode());
        }
    }
    if (globals.capacity >= 0) {
        globals.sizes.capacity = static_cast<uint64_t>(globals.capacity);
    }
    if (globals.stringLength >= 0) {
        globals.sizes.stringLength = static_cast<uint32_t>(globals.stringLength);
    }
    if (version) {
        return PrintVersions(globals, document);
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i]->parsed()) {
            return Run(globals, brq::Subcommands()[i], arguments, *commands[i], document);
        }
    }
    return Error(globals.json, document, "a subcommand is required (see brq --help)", brq::kExitUsage);
}
