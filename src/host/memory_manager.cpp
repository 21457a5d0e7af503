#include "host/memory_manager.h"

#include <atomic>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace brisquel::host {
namespace {

// What one module offers, read in one piece: the size query first, since
// without it nothing else is used.
using Found = MemoryManagerFunctions;

// Through the type that matches every function type, so that the cast to
// the real signature says what it is.
using AnyFunction = void (*)();

template <typename Lookup>
Found FindAll(Lookup&& lookup) noexcept {
    Found f{};
    f.handleSize = reinterpret_cast<HandleSizeFunction>(lookup("DSGetHandleSize"));
    if (f.handleSize == nullptr) {
        return f;
    }
    f.checkHandle = reinterpret_cast<CheckHandleFunction>(lookup("DSCheckHandle"));
    f.setHandleSize = reinterpret_cast<SetHandleSizeFunction>(lookup("DSSetHandleSize"));
    f.newHandle = reinterpret_cast<NewHandleFunction>(lookup("DSNewHandle"));
    f.disposeHandle = reinterpret_cast<DisposeHandleFunction>(lookup("DSDisposeHandle"));
    return f;
}

#if defined(_WIN32)
Found FoundIn(HMODULE module) noexcept {
    if (module == nullptr) {
        return {};
    }
    return FindAll([module](const char* name) { return reinterpret_cast<AnyFunction>(GetProcAddress(module, name)); });
}

// The modules that carry LabVIEW's memory manager, in the order the LabVIEW
// interop libraries search them: the development system, the run-time
// engine's two forms; then the executable, for a host of its own.
Found LookUp() noexcept {
    for (const char* module : {"LabVIEW.exe", "lvffrt.dll", "lvrt.dll"}) {
        const Found f = FoundIn(GetModuleHandleA(module));
        if (f.handleSize != nullptr) {
            return f;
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
Found LookUp() noexcept {
    Found f = FindAll([](const char* name) { return reinterpret_cast<AnyFunction>(dlsym(RTLD_DEFAULT, name)); });
    if (f.handleSize != nullptr) {
        return f;
    }
    void* runtime = dlopen("liblvrt.so", RTLD_LAZY | RTLD_NOLOAD);
    if (runtime == nullptr) {
        return f;
    }
    f = FindAll([runtime](const char* name) { return reinterpret_cast<AnyFunction>(dlsym(runtime, name)); });
    dlclose(runtime);
    return f;
}
#endif

// Stores what was found: the check only beside a size query, the three
// that resize only when all five are there; the size query last.
HandleSizeFunction Keep(const Found& f) noexcept {
    const bool measured = f.handleSize != nullptr;
    const bool resizes = measured && f.checkHandle != nullptr && f.setHandleSize != nullptr && f.newHandle != nullptr &&
                         f.disposeHandle != nullptr;
    gHandleFunctions.check.store(measured ? f.checkHandle : nullptr, std::memory_order_relaxed);
    gHandleFunctions.setSize.store(resizes ? f.setHandleSize : nullptr, std::memory_order_relaxed);
    gHandleFunctions.newHandle.store(resizes ? f.newHandle : nullptr, std::memory_order_relaxed);
    gHandleFunctions.dispose.store(resizes ? f.disposeHandle : nullptr, std::memory_order_relaxed);
    gHandleSizeLookup.store(f.handleSize, std::memory_order_release);
    return f.handleSize;
}

}  // namespace

int32_t NotLookedUp(const void* /*handle*/) noexcept { return 0; }

std::atomic<HandleSizeFunction> gHandleSizeLookup{&NotLookedUp};
HandleFunctions gHandleFunctions{{nullptr}, {nullptr}, {nullptr}, {nullptr}};

HandleSizeFunction LookUpMemoryManager() noexcept { return Keep(LookUp()); }

void UseMemoryManagerForTesting(const MemoryManagerFunctions* functions) noexcept {
    Keep(functions != nullptr ? *functions : Found{});
}

}  // namespace brisquel::host
