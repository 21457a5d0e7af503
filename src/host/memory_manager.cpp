#include "host/memory_manager.h"

#include <atomic>
#include <cstdint>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace brisquel::host {
namespace {

// kNotLookedUp until the first call; then the function's address, or 0 when
// the process has no memory manager, so that the answer is the value itself.
// Relaxed is enough: every thread that looks it up stores the same value,
// and the function it names depends on nothing else this library wrote.
constexpr std::uintptr_t kNotLookedUp = 1;
std::atomic<std::uintptr_t> gHandleSizeLookup{kNotLookedUp};

HandleSizeFunction LookUp() noexcept {
    constexpr const char* kName = "DSGetHandleSize";
#if defined(_WIN32)
    HMODULE module = GetModuleHandleA("lvrt.dll");
    if (module == nullptr) {
        module = GetModuleHandleA(nullptr);
    }
    // Through the type that matches every function type, so that the cast
    // to the real signature says what it is.
    const auto found = reinterpret_cast<void (*)()>(GetProcAddress(module, kName));
    return reinterpret_cast<HandleSizeFunction>(found);
#else
    return reinterpret_cast<HandleSizeFunction>(dlsym(RTLD_DEFAULT, kName));
#endif
}

}  // namespace

HandleSizeFunction MemoryManager() noexcept {
    std::uintptr_t known = gHandleSizeLookup.load(std::memory_order_relaxed);
    if (known == kNotLookedUp) {
        known = reinterpret_cast<std::uintptr_t>(LookUp());
        gHandleSizeLookup.store(known, std::memory_order_relaxed);
    }
    return reinterpret_cast<HandleSizeFunction>(known);
}

void UseMemoryManagerForTesting(HandleSizeFunction fn) noexcept {
    gHandleSizeLookup.store(reinterpret_cast<std::uintptr_t>(fn), std::memory_order_relaxed);
}

}  // namespace brisquel::host
