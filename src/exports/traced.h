// What the call trace says of the exports' arguments and results, in the
// user's terms: pointers as null or set, a device cluster by its transport
// type and the texts the camera library received, an array by its dimSize,
// its element size and, with the memory manager, its block's size; the
// result; what the host's memory received. Called only while the trace is
// on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "host/host_guard.h"
#include "host/host_memory.h"
#include "trace/call_trace.h"

namespace brisquel::exports {

template <std::size_t N>
void TraceText(TraceLine& line, const char (&field)[N]) {
    line.Text(" ").Quoted(field, N);
}

// A device cluster as the record built from it: its transport type and the
// texts of that type; as set or null when there is no record (on entry,
// and when refused).
inline void TraceDevice(TraceLine& line, const char* name, const void* cluster, const vantoro::DeviceInfo* record) {
    if (record == nullptr) {
        line.Pointer(name, cluster);
        return;
    }
    line.Arg(name).Text("type ").Dec(record->stHeader.nTLayerType);
    switch (record->stHeader.nTLayerType) {
    case vantoro::kTransportGigE: {
        const vantoro::GigEDeviceInfo& g = record->stSpecialInfo.stGigEInfo;
        TraceText(line, g.chManfacName);
        TraceText(line, g.chModelName);
        TraceText(line, g.chDeviceVersion);
        TraceText(line, g.chManufacturerSpecificInfo);
        TraceText(line, g.chSerialNumber);
        TraceText(line, g.chUserDefinedName);
        break;
    }
    case vantoro::kTransportType4:
        for (const auto& text : record->stSpecialInfo.stType4Info.chType4Text) {
            TraceText(line, text);
        }
        break;
    default:
        break;
    }
}

// "empty" for a null handle or block, "not a handle" for a value the memory
// manager does not vouch for; otherwise the count, the element size and,
// when the memory manager is there, what it says of the block.
inline void TraceArray(TraceLine& line, const char* name, HostArray hArray, std::size_t elementSize,
                       const host::HostGuard& guard) {
    line.Arg(name);
    const host::Measured b = host::ReachOf(hArray, guard);
    if (b.reach == host::Reach::NotAHandle) {
        line.Text("not a handle");
        return;
    }
    if (b.reach != host::Reach::Block) {
        line.Text("empty");
        return;
    }
    if (guard.hasMemoryManager()) {
        line.Text("block ").Signed(b.size).Text(" B, ");
        if (b.size < host::kCountBytes) {
            line.Text("count unread");
            return;
        }
    }
    line.Text("dimSize ").Signed(host::DimSizeOf(b.data)).Text(" x ").Dec(elementSize).Text(" B");
}

// A list's array as a pointer until the body has measured it (on entry, and
// when refused), then as TraceArray says it.
inline void TraceListArray(TraceLine& line, const char* name, HostArray hArray, std::size_t elementSize,
                           const host::HostGuard* guard) {
    if (guard == nullptr) {
        line.Pointer(name, hArray);
        return;
    }
    TraceArray(line, name, hArray, elementSize, *guard);
}

// The GenTL clusters and the action command as their records, or as set or
// null when there is none.
inline void TraceInterface(TraceLine& line, const char* name, const void* cluster,
                           const vantoro::GenTLInterfaceInfo* record) {
    if (record == nullptr) {
        line.Pointer(name, cluster);
        return;
    }
    line.Arg(name).Quoted(record->chInterfaceID, sizeof record->chInterfaceID);
    TraceText(line, record->chTLType);
    TraceText(line, record->chDisplayName);
}

inline void TraceGenTLDevice(TraceLine& line, const char* name, const void* cluster,
                             const vantoro::GenTLDeviceInfo* record) {
    if (record == nullptr) {
        line.Pointer(name, cluster);
        return;
    }
    line.Arg(name).Quoted(record->chDeviceText[0], sizeof record->chDeviceText[0]);
    for (std::size_t k = 1; k < std::size(record->chDeviceText); ++k) {
        TraceText(line, record->chDeviceText[k]);
    }
}

inline void TraceActionCommand(TraceLine& line, const char* name, const void* cluster,
                               const vantoro::ActionCmdInfo* record) {
    if (record == nullptr) {
        line.Pointer(name, cluster);
        return;
    }
    line.Arg(name);
    line.Hex(record->nCmdParam1).Text(" ").Hex(record->nCmdParam2).Text(" ").Hex(record->nCmdParam3);
    line.Text(" ").Hex(record->nCmdParam4).Text(" ").Hex(record->nCmdParam5).Text(" ").Hex(record->nCmdParam6);
}

inline void TraceResult(CallTrace& trace, uint32_t status) { trace.Status(status); }
inline void TraceResult(CallTrace& trace, uint8_t value) { trace.Byte(value); }

// A refusal of Brisquel's own: the status, or an access test's 0, and why
// (the parameter and the reason, which may be null).
inline void TraceRefusal(CallTrace& trace, uint32_t /*status*/, const char* what, const char* reason) {
    trace.Refused(what, reason);
}
inline void TraceRefusal(CallTrace& trace, uint8_t value, const char* what, const char* reason) {
    trace.Byte(value);
    trace.Why(what, reason);
}

// What the host's strings made of the call's texts, what the memory
// manager was asked to do, and what the guard changed; the counts that are
// zero are left out, but for the texts that did not fit when the call
// writes texts out.
inline void TraceTexts(CallTrace& trace, const host::HostGuard& guard, bool writesTexts) {
    if (writesTexts || guard.textsNotFit() != 0) {
        trace.Output("did not fit ").Dec(guard.textsNotFit());
    }
    if (guard.textsNotMade() != 0) {
        trace.Output("no string for ").Dec(guard.textsNotMade());
    }
    if (guard.textsTooLong() != 0) {
        trace.Output("too long to go in ").Dec(guard.textsTooLong());
    }
    if (guard.grown() != 0) {
        trace.Output("grown ").Dec(guard.grown());
    }
    if (guard.made() != 0) {
        trace.Output("made ").Dec(guard.made());
    }
    if (guard.disposed() != 0) {
        trace.Output("disposed ").Dec(guard.disposed());
    }
    if (guard.notVouched() != 0) {
        trace.Output("not vouched ").Dec(guard.notVouched());
    }
    if (guard.changes() != 0) {
        trace.Output("guard changed ").Dec(guard.changes());
    }
}

// A list's outputs: the count written, the elements filled, the texts.
inline void TraceList(CallTrace& trace, int32_t count, const host::HostGuard& guard) {
    trace.Output("count ").Signed(count);
    trace.Output("filled ").Dec(guard.filled());
    TraceTexts(trace, guard, true);
}

}  // namespace brisquel::exports
