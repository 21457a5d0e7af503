// brq's subcommands as one table: each with its name, its description, the
// options it adds to the command line and the handler that runs it. main()
// builds the command line from the table and runs the entry that was named.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"

namespace brq {

// A whole number from `min` to `max`, decimal or 0x hexadecimal, checked on
// the text so that the message says what is expected.
CLI::Validator Whole(uint64_t min, uint64_t max);

struct EnumOptions {
    uint32_t mask = kAllTransports;
    bool classic = false;
    bool unionElement = false;
};

struct TypedefOptions {
    std::string name;
    std::vector<std::string> words;
};

struct RgbOptions {
    std::string in;
    std::string out;
};

// What the subcommands' own options fill; each entry uses its part.
struct Arguments {
    DemoOptions demo;
    EnumOptions enumeration;
    DeviceChoice choice;  // info, get, save, file: which device, opened how
    std::vector<std::string> keys;
    std::string producer;
    ActionOptions action;
    SaveOptions save;
    FileOptions file;
    RgbOptions rgb;
    TypedefOptions typedefs;
};

struct Subcommand {
    const char* name;
    const char* description;
    // Adds the subcommand's own options (the global ones are main()'s).
    void (*addOptions)(CLI::App& command, Arguments& arguments);
    // Makes the calls; `command` is the parsed subcommand.
    void (*run)(Session& session, Arguments& arguments, const CLI::App& command);
};

// Every subcommand, in the order of brq --help.
std::span<const Subcommand> Subcommands();

}  // namespace brq
