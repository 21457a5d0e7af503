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

// The system's message for `code`, with its inserts filled: "%1" is the
// file the failure is about, any other insert is dropped.
std::string SystemMessage(DWORD code, const std::string& file) {
    char* text = nullptr;
    const DWORD n =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    const std::string raw = n != 0 && text != nullptr ? std::string(text, n) : std::string();
    if (text != nullptr) {
        LocalFree(text);
    }
    std::string message;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        std::size_t end = i + 1;
        while (raw[i] == '%' && end < raw.size() && raw[end] >= '0' && raw[end] <= '9') {
            ++end;
        }
        if (end == i + 1) {
            message += raw[i];
            continue;
        }
        if (raw.compare(i, end - i, "%1") == 0) {
            message += file;
        }
        i = end - 1;
    }
    while (!message.empty() &&
           (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    char number[32];
    std::snprintf(number, sizeof number, "error %lu", static_cast<unsigned long>(code));
    return message.empty() ? std::string(number) : message + " (" + number + ")";
}

// A module's imports as its import directory lists them: each library's
// name and the names of the functions taken from it. `module` is mapped as
// an image, so every address in the directory is relative to its base. The
// headers and the name thunks are the process's own kind, PE32 in brq for
// 32-bit LabVIEW and PE32+ in the 64-bit one: the loader maps no module of
// the other kind into it.
struct Import {
    std::string library;
    std::vector<std::string> functions;
};

std::vector<Import> ImportsOf(HMODULE module) {
    const auto* base = reinterpret_cast<const uint8_t*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    std::vector<Import> imports;
    if (nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) {
        return imports;
    }
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0) {
        return imports;
    }
    for (const auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress);
         d->Name != 0; ++d) {
        Import& import = imports.emplace_back();
        import.library = reinterpret_cast<const char*>(base + d->Name);
        const DWORD names = d->OriginalFirstThunk != 0 ? d->OriginalFirstThunk : d->FirstThunk;
        for (const auto* t = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + names); t->u1.AddressOfData != 0; ++t) {
            if (!IMAGE_SNAP_BY_ORDINAL(t->u1.Ordinal)) {
                const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + t->u1.AddressOfData);
                import.functions.emplace_back(reinterpret_cast<const char*>(byName->Name));
            }
        }
    }
    return imports;
}

// The first import of `image` (the module at `path`) that is missing or
// broken, such as the camera library or a function it lacks; empty when
// every one is there. Each import is looked for as the loader looks for it
// when Brisquel is loaded by full path: beside Brisquel first, then on the
// search path.
std::string ImportFault(HMODULE image, const std::string& path) {
    const std::string folder = path.substr(0, path.find_last_of("\\/") + 1);
    std::string reason;
    for (const Import& import : ImportsOf(image)) {
        const std::string beside = folder + import.library;
        const bool isBeside = GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES;
        const HMODULE dependency = isBeside ? LoadLibraryExA(beside.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                                            : LoadLibraryA(import.library.c_str());
        if (dependency == nullptr) {
            const DWORD error = GetLastError();
            if (!isBeside && (error == ERROR_MOD_NOT_FOUND || error == ERROR_FILE_NOT_FOUND)) {
                // brq finds it beside Brisquel; LabVIEW does not look there (the
                // guide's "Where the camera library must be").
                reason = "it needs " + import.library +
                         ", which is neither beside it nor on the DLL search path (for brq: put " + import.library +
                         " in " + folder + ", beside " + path.substr(folder.size()) +
                         "; for LabVIEW: put it beside LabVIEW.exe or the built application's .exe, or in a "
                         "folder on PATH)";
            } else {
                reason = "it needs " + import.library +
                         ", which cannot be loaded: " + SystemMessage(error, isBeside ? beside : import.library);
            }
            break;
        }
        for (const std::string& function : import.functions) {
            if (GetProcAddress(dependency, function.c_str()) == nullptr) {
                reason = "it needs " + function + " from " + import.library + ", which that library lacks";
                break;
            }
        }
        FreeLibrary(dependency);
        if (!reason.empty()) {
            break;
        }
    }
    return reason;
}

// Why the loader refused `path` (with `code`): the module that is really
// missing or broken, Brisquel itself or a library it imports.
std::string WhyNotLoaded(const std::string& path, DWORD code) {
    const HMODULE image = LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    if (image == nullptr) {
        return SystemMessage(GetLastError(), path);
    }
    const std::string reason = ImportFault(image, path);
    FreeLibrary(image);
    return reason.empty() ? SystemMessage(code, path) : reason;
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
        throw Failure(kExitLibrary, "cannot load the Brisquel library " + path_ + ": it does not exist");
    }
    // A full path, so that the loader takes this file and no search is made.
    path_ = FullPath(path_);
#if defined(_WIN32)
    // The library's own folder comes first when its imports are looked up,
    // so that the camera library placed beside it is the one it binds.
    module_ = reinterpret_cast<void*>(LoadLibraryExA(path_.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (module_ == nullptr) {
        const DWORD code = GetLastError();
        throw Failure(kExitLibrary, "cannot load the Brisquel library " + path_ + ": " + WhyNotLoaded(path_, code));
    }
    // Windows refuses a library one of whose imported functions is missing;
    // Wine loads it and binds the function to a stub that crashes when
    // called. So the imports are checked here as well, and the library is
    // refused as Windows would.
    const std::string fault = ImportFault(reinterpret_cast<HMODULE>(module_), path_);
    if (!fault.empty()) {
        FreeLibrary(reinterpret_cast<HMODULE>(module_));
        throw Failure(kExitLibrary, "cannot load the Brisquel library " + path_ + ": " + fault);
    }
#else
    module_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        // The loader's message names the module at fault: this file, or
        // a library it needs, such as the camera library.
        const char* error = dlerror();
        std::string reason = error != nullptr ? error : "the loader gives no reason";
        if (reason.rfind(path_ + ": ", 0) == 0) {
            reason.erase(0, path_.size() + 2);
        }
        throw Failure(kExitLibrary, "cannot load the Brisquel library " + path_ + ": " + reason);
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
