#include "host/memory_manager.h"

#include <atomic>

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace brisquel::host {
namespace {

// The answer's place holder until the first call looks it up; never called.
std::size_t NotLookedUp(const void* /*handle*/) { return 0; }

// NotLookedUp until the first call; then DSGetHandleSize, or null when the
// process has no memory manager. Relaxed is enough: every thread that looks
// it up stores the same value, and the function it names depends on nothing
// else this library wrote.
std::atomic<HandleSizeFunction> gHandleSizeLookup{&NotLookedUp};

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
    HandleSizeFunction known = gHandleSizeLookup.load(std::memory_order_relaxed);
    if (known == &NotLookedUp) {
        known = LookUp();
        gHandleSizeLookup.store(known, std::memory_order_relaxed);
    }
    return known;
}

void UseMemoryManagerForTesting(HandleSizeFunction fn) noexcept {
    gHandleSizeLookup.store(fn, std::memory_order_relaxed);
}

}  // namespace brisquel::host
