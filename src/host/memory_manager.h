// The host's memory manager, when the process has one. LabVIEW's exports
// DSGetHandleSize (the size in bytes of the block a handle refers to) and,
// beside it, DSCheckHandle (whether a value is a handle it made),
// DSSetHandleSize, DSNewHandle and DSDisposeHandle. With the size query the
// text rules and the array fill hold the host's length and count fields to
// the blocks they describe; with the check no value is used as a handle
// that the manager does not vouch for; with all five the outputs size
// themselves (host_memory.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace brisquel::host {

// DSGetHandleSize as LabVIEW's older header declares it: `int32
// DSGetHandleSize(UHandle)`. Its newer header says `size_t
// DSGetHandleSize(const void*)`; both leave the size in the low 32 bits of
// the return register, and no block an export takes comes near 2 GiB, so
// reading an int32 is right under both. The upper half is whatever the
// callee left there and is never read.
//
// The others as LabVIEW's headers declare them: an MgErr (int32, 0 for no
// error) and sizes as size_t (the older int32 declarations take the same
// register, and no size here nears 2 GiB). DSNewHandle answers null when it
// cannot make the block. DSCheckHandle answers 0 for a handle the manager
// made, mZoneErr for any other value, without reading through it.
//
// LabVIEW's memory manager aborts on a value that is no handle: only
// DSCheckHandle is ever handed one that it has not vouched for, and the
// size query never a null block.
using HandleSizeFunction = int32_t (*)(const void* handle);
using CheckHandleFunction = int32_t (*)(const void* handle);
using SetHandleSizeFunction = int32_t (*)(void* handle, std::size_t size);
using NewHandleFunction = void* (*)(std::size_t size);
using DisposeHandleFunction = int32_t (*)(void* handle);

// What a host offers, for programs that play the host themselves. A host
// without the size query has no memory manager here, whatever else it
// offers; one with the size query and the check has handles vouched for;
// one with all five resizes.
struct MemoryManagerFunctions {
    HandleSizeFunction handleSize;
    CheckHandleFunction checkHandle;
    SetHandleSizeFunction setHandleSize;
    NewHandleFunction newHandle;
    DisposeHandleFunction disposeHandle;
};

// The answer's place holder until the first call looks it up; never called.
int32_t NotLookedUp(const void* handle) noexcept;

// The functions beside the size query, as looked up: the check, or null;
// the three that resize, all set or all null.
struct HandleFunctions {
    std::atomic<CheckHandleFunction> check;
    std::atomic<SetHandleSizeFunction> setSize;
    std::atomic<NewHandleFunction> newHandle;
    std::atomic<DisposeHandleFunction> dispose;
};

// NotLookedUp until the first call; then DSGetHandleSize, or null when the
// process has no memory manager. The other functions are stored first and
// this last, with release order, so that a thread that sees the size query
// also sees the rest. Every thread that looks them up stores the same
// values. Hidden on ELF systems, so that each call reads them directly
// rather than through the global offset table.
// Declarations: their constant initialisers are in the .cpp.
// NOLINTBEGIN(bugprone-dynamic-static-initializers)
#if defined(__ELF__)
__attribute__((visibility("hidden")))
#endif
extern std::atomic<HandleSizeFunction>
    gHandleSizeLookup;
#if defined(__ELF__)
__attribute__((visibility("hidden")))
#endif
extern HandleFunctions gHandleFunctions;
// NOLINTEND(bugprone-dynamic-static-initializers)

// Looks the memory manager up and keeps the answer.
HandleSizeFunction LookUpMemoryManager() noexcept;

// DSGetHandleSize of this process, or null when it offers none. Looked up on
// the first call and kept for the life of the process, with the functions
// found beside it in the same module. On Windows in the module LabVIEW.exe
// (the development system), then lvffrt.dll, then lvrt.dll (the run-time
// engine), then the process's executable (a host of its own); on Linux in
// the global symbol scope, then in liblvrt.so when it is already loaded.
// Two threads that race on the first call both look it up and store the
// same answer. Every export asks, so the kept answer is read here, inline.
inline HandleSizeFunction MemoryManager() noexcept {
    const HandleSizeFunction known = gHandleSizeLookup.load(std::memory_order_acquire);
    return known != &NotLookedUp ? known : LookUpMemoryManager();
}

// DSCheckHandle, once MemoryManager() has answered; null when the host has
// none.
inline CheckHandleFunction HandleCheck() noexcept { return gHandleFunctions.check.load(std::memory_order_relaxed); }

// Whether the host resizes: all five functions are there.
inline bool HostResizes() noexcept { return gHandleFunctions.setSize.load(std::memory_order_relaxed) != nullptr; }

// The three that resize; only when HostResizes().
inline int32_t SetHandleSize(void* handle, std::size_t size) noexcept {
    return gHandleFunctions.setSize.load(std::memory_order_relaxed)(handle, size);
}
inline void* NewHandle(std::size_t size) noexcept {
    return gHandleFunctions.newHandle.load(std::memory_order_relaxed)(size);
}
inline int32_t DisposeHandle(void* handle) noexcept {
    return gHandleFunctions.dispose.load(std::memory_order_relaxed)(handle);
}

// Replaces the looked-up answer, for programs that link the library's
// objects statically and play the host themselves; null = no memory
// manager. A set of functions that does not resize, or has no check, plays
// a host that offers only those.
void UseMemoryManagerForTesting(const MemoryManagerFunctions* functions) noexcept;

}  // namespace brisquel::host
