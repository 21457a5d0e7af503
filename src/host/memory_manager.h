// The host's memory manager, when the process has one. LabVIEW's exports
// DSGetHandleSize: the size in bytes of the block a handle refers to. With
// it the text rules and the array fill can hold the host's length and
// capacity fields to the blocks they describe (host_guard.h).
#pragma once

#include <cstddef>

namespace brisquel::host {

using HandleSizeFunction = std::size_t (*)(const void* handle);

// DSGetHandleSize of this process, or null when it offers none. Looked up on
// the first call and kept for the life of the process: on Windows in
// lvrt.dll when that is loaded (a built LabVIEW application), otherwise in
// the executable (the LabVIEW development system); elsewhere in the global
// symbol scope. Two threads that race on the first call both look it up and
// store the same answer.
HandleSizeFunction MemoryManager() noexcept;

// Replaces the looked-up answer, for programs that link the library's
// objects statically and play the host themselves; null = no memory
// manager.
void UseMemoryManagerForTesting(HandleSizeFunction fn) noexcept;

}  // namespace brisquel::host
