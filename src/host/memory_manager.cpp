#include "host/memory_manager.h"

#include <atomic>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace brisquel::host {
namespace {

constexpr const char* kName = "DSGetHandleSize";

#if defined(_WIN32)
HandleSizeFunction FoundIn(HMODULE module) noexcept {
    if (module == nullptr) {
        return nullptr;
    }
    // Through the type that matches every function type, so that the cast
    // to the real signature says what it is.
    const auto found = reinterpret_cast<void (*)()>(GetProcAddress(module, kName));
    return reinterpret_cast<HandleSizeFunction>(found);
}

// The modules that carry LabVIEW's memory manager, in the order the LabVIEW
// interop libraries search them: the development system, the run-time
// engine's two forms; then the executable, for a host of its own.
HandleSizeFunction LookUp() noexcept {
    for (const char* module : {"LabVIEW.exe", "lvffrt.dll", "lvrt.dll"}) {
        if (HandleSizeFunction fn = FoundIn(GetModuleHandleA(module))) {
            return fn;
        }
    }
    return FoundIn(GetModuleHandleA(nullptr));
}
#else
// The global scope holds the executable's exports and every library loaded
// with RTLD_GLOBAL; LabVIEW's run-time library may also have been loaded
// privately, so it is asked for by name when it is already there (nothing
// is loaded here). Its reference is given back at once: the library stays
// loaded as long as its loader keeps it, which for the run-time engine is
// the life of the process.
HandleSizeFunction LookUp() noexcept {
    if (void* fn = dlsym(RTLD_DEFAULT, kName)) {
        return reinterpret_cast<HandleSizeFunction>(fn);
    }
    void* runtime = dlopen("liblvrt.so", RTLD_LAZY | RTLD_NOLOAD);
    if (runtime == nullptr) {
        return nullptr;
    }
    void* fn = dlsym(runtime, kName);
    dlclose(runtime);
    return reinterpret_cast<HandleSizeFunction>(fn);
}
#endif

}  // namespace

int32_t NotLookedUp(const void* /*handle*/) noexcept { return 0; }

std::atomic<HandleSizeFunction> gHandleSizeLookup{&NotLookedUp};

HandleSizeFunction LookUpMemoryManager() noexcept {
    const HandleSizeFunction found = LookUp();
    gHandleSizeLookup.store(found, std::memory_order_relaxed);
    return found;
}

void UseMemoryManagerForTesting(HandleSizeFunction fn) noexcept {
    gHandleSizeLookup.store(fn, std::memory_order_relaxed);
}

}  // namespace brisquel::host
