#include "library.h"

#include <cstdio>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#  include <climits>
#  include <cstdlib>
#  include <unistd.h>
#endif

namespace brq {
namespace {

#if defined(_WIN32)
const char kSeparator = '\\';

std::string LastErrorText() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string message = n != 0 && text != nullptr ? std::string(text, n) : std::string();
    if (text != nullptr) {
        LocalFree(text);
    }
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.')) {
        message.pop_back();
    }
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
    return message.empty() ? std::string(number) : message + " (" + number + ")";
}
#else
const char kSeparator = '/';
#endif

bool Exists(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    std::fclose(f);
    return true;
}

// Where brq looks when no --library is given: beside itself, and for the
// Linux layout (bin/ and lib/ side by side) in ../lib as well.
std::string DefaultLibrary() {
    const std::string folder = ExecutableFolder();
#if defined(_WIN32)
    return folder + "Brisquel.dll";
#else
    const std::string candidates[] = {folder + "libBrisquel.so", folder + "../lib/libBrisquel.so"};
    for (const std::string& candidate : candidates) {
        if (Exists(candidate)) {
            return candidate;
        }
    }
    return candidates[0];
#endif
}

std::string FullPath(const std::string& path) {
#if defined(_WIN32)
    char full[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return n > 0 && n < MAX_PATH ? std::string(full, n) : path;
#else
    char full[PATH_MAX];
    return realpath(path.c_str(), full) != nullptr ? std::string(full) : path;
#endif
}

}  // namespace

std::string ExecutableFolder() {
#if defined(_WIN32)
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) {
            return std::string();
        }
        if (n < buffer.size()) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    std::string path(buffer.data());
#else
    std::vector<char> buffer(PATH_MAX);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) {
        return std::string();
    }
    std::string path(buffer.data(), static_cast<std::size_t>(n));
#endif
    const std::size_t slash = path.find_last_of(std::string("/") + kSeparator);
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Library::Library(const std::string& path) : path_(path.empty() ? DefaultLibrary() : path) {
    if (!Exists(path_)) {
        throw Failure(kExitLibrary, "cannot load the Brisquel library: " + path_ + " does not exist");
    }
    // A full path, so that the loader takes this file and no search is made.
    path_ = FullPath(path_);
#if defined(_WIN32)
    // The library's own folder comes first when its imports are looked up,
    // so that the camera library placed beside it is the one it binds.
    module_ = reinterpret_cast<void*>(LoadLibraryExA(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (module_ == nullptr) {
        throw Failure(kExitLibrary, "cannot load the Brisquel library " + path_ + ": " + LastErrorText());
    }
#else
    module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        const char* error = dlerror();
        throw Failure(kExitLibrary, std::string("cannot load the Brisquel library: ") + (error ? error : path_));
    }
#endif
}

Library::~Library() {
#if defined(_WIN32)
    FreeLibrary(reinterpret_cast<HMODULE>(module_));
#else
    dlclose(module_);
#endif
}

void (*Library::Resolve(const char* name) const)() {
#if defined(_WIN32)
    const FARPROC symbol = GetProcAddress(reinterpret_cast<HMODULE>(module_), name);
    if (symbol != nullptr) {
        return reinterpret_cast<void (*)()>(reinterpret_cast<void*>(symbol));
    }
#else
    dlerror();
    void* symbol = dlsym(module_, name);
    if (symbol != nullptr) {
        return reinterpret_cast<void (*)()>(symbol);
    }
#endif
    throw Failure(kExitLibrary, path_ + " does not export " + name + ": not a Brisquel library, or an older one");
}

std::string Library::version() const {
#if defined(_WIN32)
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path_.c_str(), &ignored);
    if (size == 0) {
        return std::string();
    }
    std::vector<char> data(size);
    if (!GetFileVersionInfoA(path_.c_str(), 0, size, data.data())) {
        return std::string();
    }
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &length) || info == nullptr) {
        return std::string();
    }
    char text[64];
    std::snprintf(text, sizeof text, "%lu.%lu.%lu", static_cast<unsigned long>(HIWORD(info->dwFileVersionMS)),
                  static_cast<unsigned long>(LOWORD(info->dwFileVersionMS)),
                  static_cast<unsigned long>(HIWORD(info->dwFileVersionLS)));
    return text;
#else
    // libBrisquel.so is a link to libBrisquel.so.<major> and on to
    // libBrisquel.so.<major>.<minor>.<patch>; the last name carries the version.
    char resolved[PATH_MAX];
    if (realpath(path_.c_str(), resolved) == nullptr) {
        return std::string();
    }
    const std::string_view name(resolved);
    const std::size_t at = name.rfind(".so.");
    return at == std::string_view::npos ? std::string() : std::string(name.substr(at + 4));
#endif
}

}  // namespace brq
