// The rest of the memory manager's handle functions, for an executable that
// plays a LabVIEW host whose memory manager the library may ask to make,
// resize and dispose handles, under the names and types of LabVIEW's
// header: `MgErr DSSetHandleSize(UHandle, size_t)`, `UHandle DSNewHandle
// (size_t)`, `MgErr DSDisposeHandle(UHandle)`, `MgErr DSCheckHandle
// (UHandle)` (MgErr an int32). Each is host_sim's function of the same
// promise; the check is a few instructions and never reads its argument.
// The three that change handles count their calls (AskedThroughExports).
#include <cstddef>
#include <cstdint>

#include "handle_table.h"
#include "memory_manager_export.h"

extern "C" HOSTSIM_EXPORT int32_t DSCheckHandle(const void* handle) {
    return hostsim::table::IsLive(handle) ? hostsim::kNoErr : hostsim::kZoneErr;
}

extern "C" HOSTSIM_EXPORT int32_t DSSetHandleSize(void* handle, std::size_t size) {
    ++hostsim::AskedThroughExports().resized;
    return hostsim::SetHandleSize(handle, size);
}

extern "C" HOSTSIM_EXPORT void* DSNewHandle(std::size_t size) {
    ++hostsim::AskedThroughExports().made;
    return hostsim::NewHandle(size);
}

extern "C" HOSTSIM_EXPORT int32_t DSDisposeHandle(void* handle) {
    ++hostsim::AskedThroughExports().disposed;
    return hostsim::DisposeHandle(handle);
}
