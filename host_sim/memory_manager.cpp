// The memory manager's size query, exported by an executable that plays a
// LabVIEW host with a memory manager: Brisquel looks for it in the process
// by name, as it does inside LabVIEW.
//
// It answers as LabVIEW's older header declares it, `int32 DSGetHandleSize
// (UHandle)`: the size in the low half of the return register and, in the
// upper half, whatever the callee left there. This one leaves a pattern
// there on purpose, so that a caller that reads the answer as 64 bits sees
// a size of gigabytes and fails its tests. Like LabVIEW's, it aborts the
// process on a handle it does not know (one that is not a live handle of
// host_sim's table) and on a null block. It is a few instructions, as a
// real memory manager's look-up is, so that what it costs does not hide
// what the library costs around it: a range check of the handle's address,
// its slot's live bit, and the size in the header before the block.
#include <cstdint>

#include "handle_table.h"
#include "memory_manager_export.h"

extern "C" HOSTSIM_EXPORT uint64_t DSGetHandleSize(const void* handle) {
    return hostsim::table::WithReportedSize(
        handle, [](uint64_t size) { return 0x5A5A5A5A00000000u | static_cast<uint32_t>(size); });
}
