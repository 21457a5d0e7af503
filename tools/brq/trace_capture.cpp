#include "trace_capture.h"

#include <cstdio>
#include <cstdlib>

#include "library.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <unistd.h>
#endif

namespace brq {
namespace {

constexpr const char* kTraceFile = "BRISQUEL_TRACE_FILE";

#if defined(_WIN32)
// The library reads the variable with GetEnvironmentVariableA, from the
// process's environment block, which the C runtime's _putenv does not
// promise to update: the block itself is set.
std::string MakeFile() {
    char folder[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    char path[MAX_PATH];
    // The library takes a path shorter than MAX_PATH; GetTempFileNameA
    // makes the file, under a name of its own, or fails.
    if (n == 0 || n >= sizeof folder || GetTempFileNameA(folder, "brq", 0, path) == 0) {
        throw Failure(kExitUsage, "--trace: cannot make a temporary file for the library's trace");
    }
    if (!SetEnvironmentVariableA(kTraceFile, path)) {
        DeleteFileA(path);
        throw Failure(kExitUsage, "--trace: cannot set BRISQUEL_TRACE_FILE");
    }
    return path;
}

void RemoveFile(const std::string& path) { DeleteFileA(path.c_str()); }
#else
std::string MakeFile() {
    const char* folder = std::getenv("TMPDIR");  // NOLINT(concurrency-mt-unsafe): before any thread
    std::string pattern = std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/brq-trace-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) {
        throw Failure(kExitUsage, "--trace: cannot make a temporary file for the library's trace in " +
                                      pattern.substr(0, pattern.rfind('/')));
    }
    close(fd);
    if (setenv(kTraceFile, pattern.c_str(), 1) != 0) {  // NOLINT(concurrency-mt-unsafe): before any thread
        unlink(pattern.c_str());
        throw Failure(kExitUsage, "--trace: cannot set BRISQUEL_TRACE_FILE");
    }
    return pattern;
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }
#endif

}  // namespace

TraceCapture::TraceCapture() : path_(MakeFile()) {}

TraceCapture::~TraceCapture() { RemoveFile(path_); }

std::vector<std::string> TraceCapture::Take() {
    std::vector<std::string> lines;
    std::FILE* f = std::fopen(path_.c_str(), "rb");
    if (f == nullptr) {
        return lines;
    }
    std::string bytes;
    if (std::fseek(f, static_cast<long>(read_), SEEK_SET) == 0) {
        char chunk[4096];
        std::size_t n = 0;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
            bytes.append(chunk, n);
        }
    }
    std::fclose(f);
    std::size_t start = 0;
    for (std::size_t end = bytes.find('\n'); end != std::string::npos; end = bytes.find('\n', start)) {
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        start = end + 1;
    }
    read_ += start;
    return lines;
}

}  // namespace brq
