/*
 * Builds the table that turns a command line into one handler call. While main() sets up the
 * parser, each entry's option function binds CLI11 options directly to fields of one shared
 * Arguments object, so that object has to outlive the parse. Number options carry a Whole check,
 * which judges the typed text before CLI11 converts it. After parsing, main() picks the entry
 * whose subcommand was named, and its lambda hands the handler just the fields it needs.
 */
#include "subcommands.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace brq {
namespace {

// Upper limit for options stored in 32-bit fields, so that a value which passes the check also
// fits its field.
constexpr uint32_t kU32Max = std::numeric_limits<uint32_t>::max();

const char* const kUnionHelp =
    "New layout: one call with the whole mask into elements with a string in every slot of both shapes. "
    "For experiments: no LabVIEW type definition is such an element";

// The options of every subcommand that opens a device first.
void AddDeviceOptions(CLI::App& cmd, DeviceChoice& choice) {
    // The default named in the help is plain text here and in the options below, so it has to be
    // changed together with the field's initial value.
    cmd.add_option("--device", choice.index, "Which enumerated device, counted from 0 (default 0)")
        ->check(Whole(0, std::numeric_limits<int32_t>::max()));
    cmd.add_option("--mask", choice.mask, "Transport-layer mask for the enumeration (default 0x5)")
        ->check(Whole(0, kU32Max));
    cmd.add_flag("--classic", choice.classic, "Use the classic cluster layout and its exports");
    cmd.add_flag("--union-element", choice.unionElement, kUnionHelp);
    cmd.add_flag("--without-log", choice.withoutLog, "Create the handle without the library's log");
}

void AddDemo(CLI::App& cmd, Arguments& a) {
    // capture_default_str() copies the field's value into the help at this moment, so defaults
    // must be in place before the options are added.
    cmd.add_option("--out", a.demo.outputFolder, "Folder for the files the demo writes (made if missing)")
        ->capture_default_str();
    cmd.add_option("--gentl-path", a.demo.genTLPath, "GenTL producer file to walk")->capture_default_str();
}

void AddEnum(CLI::App& cmd, Arguments& a) {
    // Bound to the enumeration's own mask, not to the one in a.choice that the device-opening
    // subcommands share.
    cmd.add_option("--mask", a.enumeration.mask, "Transport-layer mask (0x1 GigE, 0x4 type 4; default 0x5)")
        ->check(Whole(0, kU32Max));
    cmd.add_flag("--classic", a.enumeration.classic,
                 "Fill classic clusters (one call) instead of New ones (one per bit)");
    cmd.add_flag("--union-element", a.enumeration.unionElement, kUnionHelp);
}

void AddInfo(CLI::App& cmd, Arguments& a) {
    AddDeviceOptions(cmd, a.choice);
    // Offered by info alone; get, save and file share the same DeviceChoice and leave its access
    // mode at the initial value.
    cmd.add_option("--access-mode", a.choice.accessMode, "Access mode for the access test (default 1)")
        ->check(Whole(0, kU32Max));
}

void AddGet(CLI::App& cmd, Arguments& a) {
    // A required list takes one or more names, so the handler never gets an empty one from the
    // command line.
    cmd.add_option("KEY", a.keys, "Names of the values, e.g. DeviceSerialNumber")->required();
    AddDeviceOptions(cmd, a.choice);
}

void AddGenTL(CLI::App& cmd, Arguments& a) {
    cmd.add_option("PATH", a.producer, "The producer's file, as the library receives it")->required();
}

void AddAction(CLI::App& cmd, Arguments& a) {
    const char* const sent = "sent as given; its meaning is the camera library's (default 0)";
    // Ties each option number to its field: k = 0 gives "--cmd-param1" and writes param1, k = 3
    // gives "--cmd-param4" and writes param4. The fifth parameter is 64 bits wide, so it can't
    // join this array and is added separately with a wider range.
    uint32_t* const params[] = {&a.action.param1, &a.action.param2, &a.action.param3, &a.action.param4};
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        cmd.add_option("--cmd-param" + n, *params[k], "nCmdParam" + n + ", " + sent)->check(Whole(0, kU32Max));
    }
    cmd.add_option("--cmd-param5", a.action.param5, std::string("nCmdParam5 (64 bits), ") + sent)
        ->check(Whole(0, std::numeric_limits<uint64_t>::max()));
    cmd.add_option("--cmd-param6", a.action.param6, std::string("nCmdParam6, ") + sent)->check(Whole(0, kU32Max));
}

void AddSave(CLI::App& cmd, Arguments& a) {
    cmd.add_option("OUT", a.save.path, "The file's path, as the library receives it")->required();
    AddDeviceOptions(cmd, a.choice);
    cmd.add_option("--format", a.save.format, "nFileParam1: the file format (the stand-in: 1, binary PPM)")
        ->check(Whole(0, kU32Max))
        ->capture_default_str();
    cmd.add_option("--width", a.save.width, "Pattern width")->check(Whole(1, 4096))->capture_default_str();
    cmd.add_option("--height", a.save.height, "Pattern height")->check(Whole(1, 4096))->capture_default_str();
}

void AddFile(CLI::App& cmd, Arguments& a) {
    cmd.add_option("NAME", a.file.name, "The device file's name")->required();
    AddDeviceOptions(cmd, a.choice);
    cmd.add_option("--data", a.file.data, "Text to write first (BRQ_FileAccessWrite)");
    cmd.add_option("--length", a.file.readLength,
                   "Bytes of the host's read buffer (default: the data's length, or 256)")
        ->check(Whole(1, 65536));
}

void AddRgb(CLI::App& cmd, Arguments& a) {
    cmd.add_option("IN", a.rgb.in, "Image to read: PNG, PPM, PGM, BMP, JPEG or GIF, at most 256 megapixels")
        ->required();
    cmd.add_option("OUT.png", a.rgb.out, "PNG to write")->required();
}

void AddTypedef(CLI::App& cmd, Arguments& a) {
    cmd.add_option("NAME", a.typedefs.name, "A type definition of the guide, e.g. HostDeviceClusterNewGigE")
        ->required();
    // NAME takes the first positional text and the rest land here, kept as text with no check at
    // this point. The list stays empty when no words are given.
    cmd.add_option("WORD", a.typedefs.words,
                   "The type string's I16 words as a VI's probe shows them (decimal, or 0x and four digits); "
                   "without them, the elements and the words of a correct definition");
}

// clang-format off
const Subcommand kSubcommands[] = {
    {"demo", "The typical road, end to end, with a PNG to look at", AddDemo,
     [](Session& s, Arguments& a, const CLI::App&) { DemoCommand(s, a.demo); }},
    {"enum", "Enumerate devices into host arrays, as a VI does, and print them as tables", AddEnum,
     [](Session& s, Arguments& a, const CLI::App&) {
         EnumCommand(s, a.enumeration.mask, a.enumeration.classic, a.enumeration.unionElement);
     }},
    {"info", "Open a device: access test, handle, device information", AddInfo,
     [](Session& s, Arguments& a, const CLI::App&) { InfoCommand(s, a.choice); }},
    {"get", "Read string values of a device (BRQ_GetStringValue)", AddGet,
     [](Session& s, Arguments& a, const CLI::App&) { GetCommand(s, a.choice, a.keys); }},
    {"gentl", "Walk a GenTL producer: interfaces, their devices, a handle each", AddGenTL,
     [](Session& s, Arguments& a, const CLI::App&) { GenTLCommand(s, a.producer); }},
    {"action", "Issue a GigE action command and print each device's answer (BRQ_GIGE_IssueActionCommand)", AddAction,
     [](Session& s, Arguments& a, const CLI::App&) { ActionCommand(s, a.action); }},
    {"save", "Have the library save a test pattern to a file (BRQ_SaveImageToFile)", AddSave,
     [](Session& s, Arguments& a, const CLI::App&) { SaveCommand(s, a.choice, a.save); }},
    {"file", "Write a device file when --data is given, then read it back", AddFile,
     [](Session& s, Arguments& a, const CLI::App& cmd) {
         // Asks whether the option was given, not whether its text is empty, so --data "" still
         // counts as a request to write.
         a.file.write = cmd.count("--data") > 0;
         FileCommand(s, a.choice, a.file);
     }},
    {"rgb", "Pack an image's pixels into 32-bit values (BRQ_ConvertRGB24ToRGB32), write a PNG", AddRgb,
     [](Session& s, Arguments& a, const CLI::App&) { RgbCommand(s, a.rgb.in, a.rgb.out); }},
    {"typedef", "Check a type definition's descriptor words (BRQ_CheckTypeDefinition), or show a correct one's",
     AddTypedef,
     [](Session& s, Arguments& a, const CLI::App&) { TypedefCommand(s, a.typedefs.name, a.typedefs.words); }},
};
// clang-format on

}  // namespace

// The returned check reports through its string: empty accepts the text, anything else is the
// error message. The text itself is left unchanged.
CLI::Validator Whole(uint64_t min, uint64_t max) {
    const std::string range = std::to_string(min) + " to " + std::to_string(max);
    // The limits and the range text are captured by value because the check runs during parsing,
    // long after this call has returned.
    return CLI::Validator(
        [min, max, range](std::string& text) -> std::string {
            const std::string expected = "expected a whole number from " + range + " (decimal, or hex with 0x)";
            // A bare "0x" is too short to count as hex, so it's tested as decimal and refused for
            // its "x".
            const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
            const std::string_view digits = std::string_view(text).substr(hex ? 2 : 0);
            const char* allowed = hex ? "0123456789abcdefABCDEF" : "0123456789";
            // "-5" is a number, just not an allowed one, so it gets the range message; "-" alone
            // or "-0x5" falls through to "not a number".
            if (text.size() > 1 && text[0] == '-' && text.find_first_not_of("0123456789", 1) == std::string::npos) {
                return text + " is out of range: " + expected;
            }
            // strtoull would skip leading spaces, accept a sign and stop quietly at the first bad
            // character, reading "12ab" as 12. Testing every character first rules that out, along
            // with empty text.
            if (digits.empty() || digits.find_first_not_of(allowed) != std::string_view::npos) {
                return "'" + text + "' is not a number: " + expected;
            }
            // strtoull sets errno on overflow but doesn't clear it on success, so an ERANGE left
            // from earlier would refuse a good number.
            errno = 0;
            const unsigned long long value = std::strtoull(std::string(digits).c_str(), nullptr, hex ? 16 : 10);
            // The ERANGE test matters when max is the largest 64-bit value, as for --cmd-param5:
            // on overflow strtoull returns that same value, and value > max would be false.
            if (errno == ERANGE || value < min || value > max) {
                return text + " is out of range: " + expected;
            }
            return std::string();
        },
        range);
}

// The span points at a constant table that lives as long as the program. main() pairs its parsed
// commands with entries by index, so the order must be the same on each call.
std::span<const Subcommand> Subcommands() { return kSubcommands; }

}  // namespace brq
