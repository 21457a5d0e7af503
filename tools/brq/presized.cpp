/*
 * Hands the whole run to the sibling program BRQ_PRESIZED_HOST and passes its exit status back. On
 * Windows, Beside finds the program's path and ArgumentsAsGiven supplies the raw tail of this
 * process's command line; the two joined start a child on the same standard streams, which is then
 * waited for. Elsewhere execv replaces this process, so a successful start never comes back here.
 * Either way, a failed start ends in CannotStart, which throws.
 */
#include "presized.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "library.h"

#if defined(_WIN32)
#  include <windows.h>

#  include <vector>
#else
#  include <unistd.h>
#endif

namespace brq {
namespace {

[[noreturn]] void CannotStart(const std::string& path, const std::string& reason) {
    throw Failure(kExitLibrary, "--capacity and --string-length run " + std::string(BRQ_PRESIZED_HOST) +
                                    ", brq as a host whose memory manager cannot resize, and " + path +
                                    " cannot be started: " + reason + " (it belongs beside brq)");
}

}  // namespace

#if defined(_WIN32)

namespace {

// The wide path of the file beside this program's executable.
std::wstring Beside(const wchar_t* name) {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // Without the folder the bare name is returned, which CreateProcessW then resolves against
        // the current directory.
        if (n == 0) {
            return name;
        }
        // A path that does not fit is cut and n equals the buffer size, so only a smaller n proves
        // it whole: n = 260 in 260 slots means another try with 520.
        if (n < buffer.size()) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::wstring path(buffer.data());
    const std::size_t slash = path.find_last_of(L"\\/");
    return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + name;
}

// This process's command line without its program name, exactly as it was
// given (so that every argument reaches the child as it reached brq): the
// first argument ends at its closing quote when it opens with one, else at
// the first blank.
std::wstring ArgumentsAsGiven() {
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') {
            ++line;
        }
        if (*line == L'"') {
            ++line;
        }
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') {
            ++line;
        }
    }
    return line;
}

std::string Narrow(const std::wstring& text) {
    // A length of -1 makes the count include the terminating null, which is why the last character
    // is dropped after the conversion.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
        out.pop_back();
    }
    return out;
}

}  // namespace

int RunPresizedHost(char**) {
    const std::wstring path = Beside(L"" BRQ_PRESIZED_HOST);
    // The quotes keep a path with blanks one argument; the tail brings its own leading blank as
    // separator.
    std::wstring line = L"\"" + path + L"\"" + ArgumentsAsGiven();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // The child writes to brq's own standard streams.
    const DWORD streams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    for (int k = 0; k < 3; ++k) {
        *slots[k] = GetStdHandle(streams[k]);
        // A process may have no such stream; only a real handle can be marked inheritable, which
        // the child needs besides the TRUE passed to CreateProcessW.
        if (*slots[k] != nullptr && *slots[k] != INVALID_HANDLE_VALUE) {
            SetHandleInformation(*slots[k], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        }
    }
    PROCESS_INFORMATION child{};
    // CreateProcessW may write into the command line, hence the modifiable buffer of `line`.
    if (!CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        CannotStart(Narrow(path), "error " + std::to_string(GetLastError()));
    }
    CloseHandle(child.hThread);
    WaitForSingleObject(child.hProcess, INFINITE);
    // Remains the result if the child's exit code cannot be read.
    DWORD exit = kExitLibrary;
    GetExitCodeProcess(child.hProcess, &exit);
    CloseHandle(child.hProcess);
    return static_cast<int>(exit);
}

#else

int RunPresizedHost(char** argv) {
    const std::string path = ExecutableFolder() + BRQ_PRESIZED_HOST;
    // execv returns only on failure, so the next line needs no test and errno still holds the
    // reason.
    execv(path.c_str(), argv);
    CannotStart(path, std::strerror(errno));
}

#endif

}  // namespace brq
