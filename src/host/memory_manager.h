// The host's memory manager, when the process has one. LabVIEW's exports
// DSGetHandleSize: the size in bytes of the block a handle refers to. With
// it the text rules and the array fill hold the host's length and count
// fields to the blocks they describe (host_guard.h).
#pragma once

#include <atomic>
#include <cstdint>

namespace brisquel::host {

// DSGetHandleSize as LabVIEW's older header declares it: `int32
// DSGetHandleSize(UHandle)`. Its newer header says `size_t
// DSGetHandleSize(const void*)`; both leave the size in the low 32 bits of
// the return register, and no block an export takes comes near 2 GiB, so
// reading an int32 is right under both. The upper half is whatever the
// callee left there and is never read.
//
// LabVIEW's memory manager aborts on a handle it does not know: it is only
// ever handed a handle that is not null and whose block is not null.
using HandleSizeFunction = int32_t (*)(const void* handle);

// The answer's place holder until the first call looks it up; never called.
int32_t NotLookedUp(const void* handle) noexcept;

// NotLookedUp until the first call; then DSGetHandleSize, or null when the
// process has no memory manager. Relaxed is enough: every thread that looks
// it up stores the same value, and the function it names depends on nothing
// else this library wrote.
// Hidden on ELF systems, so that each call reads it directly rather than
// through the global offset table.
// A declaration: its constant initialiser is in the .cpp.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
#if defined(__ELF__)
__attribute__((visibility("hidden")))
#endif
extern std::atomic<HandleSizeFunction>
    gHandleSizeLookup;
// NOLINTEND(bugprone-dynamic-static-initializers)

// Looks DSGetHandleSize up and keeps the answer.
HandleSizeFunction LookUpMemoryManager() noexcept;

// DSGetHandleSize of this process, or null when it offers none. Looked up on
// the first call and kept for the life of the process. On Windows in the
// module LabVIEW.exe (the development system), then lvffrt.dll, then
// lvrt.dll (the run-time engine), then the process's executable (a host of
// its own); on Linux in the global symbol scope, then in liblvrt.so when it
// is already loaded. Two threads that race on the first call both look it
// up and store the same answer. Every export asks, so the kept answer is
// read here, inline.
inline HandleSizeFunction MemoryManager() noexcept {
    const HandleSizeFunction known = gHandleSizeLookup.load(std::memory_order_relaxed);
    return known != &NotLookedUp ? known : LookUpMemoryManager();
}

// Replaces the looked-up answer, for programs that link the library's
// objects statically and play the host themselves; null = no memory
// manager.
void UseMemoryManagerForTesting(HandleSizeFunction fn) noexcept;

}  // namespace brisquel::host
