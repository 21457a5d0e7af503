// The Brisquel library as brq reaches it: loaded at run time by path and
// called through the names it exports, exactly as a LabVIEW host binds a
// Call Library Function Node. Nothing here links against Brisquel.
#pragma once

#include <stdexcept>
#include <string>

#include "brisquel.h"

namespace brq {

// A failure that ends the run with a one-line message and this exit code.
class Failure : public std::runtime_error {
public:
    Failure(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}
    int exitCode() const { return exitCode_; }

private:
    int exitCode_;
};

inline constexpr int kExitCallFailed = 1;  // an export returned a failure status
inline constexpr int kExitUsage = 2;       // bad arguments
inline constexpr int kExitLibrary = 3;     // library missing, not loadable, or an export missing
inline constexpr int kExitIncomplete = 4;  // every call succeeded, but an output was cut or left out

class Library {
public:
    // Loads the library at `path`; an empty path means the Brisquel library
    // beside this executable. Throws Failure(kExitLibrary) when it cannot.
    explicit Library(const std::string& path);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& path() const { return path_; }
    // The library's own version: on Windows its version resource, elsewhere
    // what the resolved file name carries. Empty when there is none.
    std::string version() const;

    // The export `name`; throws Failure(kExitLibrary) when the library does
    // not have it, so that a host-style mismatch is reported, not crashed on.
    void (*Resolve(const char* name) const)();

private:
    std::string path_;
    void* module_ = nullptr;
};

// The folder that holds the running executable, with a trailing separator.
std::string ExecutableFolder();

}  // namespace brq

// The export `name` of `library`, typed from its prototype in the public
// header, so that a call through it is checked like a direct call.
#define BRQ_EXPORT(library, name) (reinterpret_cast<decltype(&name)>((library).Resolve(#name)))
