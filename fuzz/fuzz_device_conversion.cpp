// Host cluster to device record and record to host element, both layouts,
// against the layout tables: arbitrary numbers and transport types, host
// strings of any length with zero bytes anywhere, and records whose text
// fields hold no zero byte at all, empty strings (a null handle or block);
// under every host of fuzz_host.h (lying or not): values that are no
// handles where the check is offered, strings that grow or are made on a
// host that resizes (growths refused too), then LabVIEW's release.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debug_lines.h"
#include "device/device_conversions.h"
#include "device_shapes.h"
#include "fuzz_host.h"
#include "host_lists.h"
#include "host/host_guard.h"
#include "host_rules.h"

namespace {

using namespace brqfuzz;

constexpr const char* kCaller = "fuzz_device_conversion";

uint32_t Transport(Input& in) {
    const uint8_t pick = in.u8();
    const uint32_t raw = in.u32();
    return pick % 4 == 0 ? raw : (pick % 4 == 1 ? 4u : 1u);
}

const ElementKind& KindOf(bool newLayout) {
    static const ElementKind kinds[2] = {{kClusterSize, DeviceStringSlots(false)},
                                         {kClusterSize, DeviceStringSlots(true)}};
    return kinds[newLayout ? 1 : 0];
}

// LabVIEW's release of the element's strings, on a host that resizes, and
// nothing left over.
void Release(uint8_t* element, const ElementKind& kind, const Shape& shape, const ElementStrings& es,
             const Ledger& ledger) {
    ClearNonHandles(element, kind, &shape, &es);
    for (const std::size_t slot : kind.strings) {
        hostsim::ReleaseAsLabVIEW(static_cast<HostString>(GetHandle(element + slot)));
    }
    if (!ledger.Clean()) {
        std::abort();  // a handle leaked or was disposed twice, or a block written after it went
    }
}

void ClusterToRecord(Input& in, bool newLayout, const HostDraw& d) {
    alignas(8) uint8_t cluster[kClusterSize];
    in.fill(cluster, kClusterSize);
    const uint32_t transport = Transport(in);
    std::memcpy(cluster + 12, &transport, 4);
    const Shape& shape = ShapeOf(newLayout, transport);
    const ElementKind& kind = KindOf(newLayout);
    ElementStrings strings;
    for (const std::size_t slot : kind.strings) {
        strings[slot] = IsText(shape, slot) ? DrawString(in, d) : Planted{Reach::NotAHandle, Untouchable(), nullptr, 0};
        PutHandle(cluster + slot, strings[slot].value);
    }
    alignas(8) uint8_t clusterBefore[kClusterSize];
    std::memcpy(clusterBefore, cluster, kClusterSize);
    Ledger ledger;
    ledger.Begin();
    ledger.Handed(HandlesIn(kind, strings));

    vantoro::DeviceInfo record;
    Arm(d);
    {
        brisquel::host::HostGuard guard(kCaller, "pDeviceCluster");
        record = newLayout
                     ? brisquel::device::RecordFromCluster(*reinterpret_cast<HostDeviceClusterNew*>(cluster), guard)
                     : brisquel::device::RecordFromCluster(*reinterpret_cast<HostDeviceCluster*>(cluster), guard);
    }
    Disarm();

    uint8_t expected[kRecordSize] = {};
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.record, cluster + m.host, m.length);
    }
    std::size_t changes = 0;
    for (const Text& t : shape.texts) {
        const Planted& s = strings[t.slot];
        changes += ExpectInbound(d.host, s.slot(), t.size, reinterpret_cast<char*>(expected + t.record)) ? 1 : 0;
        if (!s.LeftIn(GetHandle(cluster + t.slot))) {
            std::abort();  // an inbound text is only read
        }
    }
    if (std::memcmp(&record, expected, kRecordSize) != 0 || std::memcmp(cluster, clusterBefore, kClusterSize) != 0 ||
        !DebugLines::Caught().OneReport(changes, kCaller)) {
        std::abort();
    }
    if (Resizes(d.host)) {
        Release(cluster, kind, shape, strings, ledger);
    }
}

void RecordToElement(Input& in, bool newLayout, const HostDraw& d) {
    vantoro::DeviceInfo record;
    in.fill(&record, sizeof record);  // text fields without any zero byte included
    record.stHeader.nTLayerType = Transport(in);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    const Shape& shape = ShapeOfRecord(bytes, newLayout);
    const ElementKind& kind = KindOf(newLayout);
    alignas(8) uint8_t element[kClusterSize];
    ElementStrings strings;
    PlantConverted(in, d, element, kind, shape, strings);
    uint8_t before[kClusterSize];
    std::memcpy(before, element, kClusterSize);
    Ledger ledger;
    ledger.Begin();
    ledger.Handed(HandlesIn(kind, strings));

    Arm(d);
    {
        brisquel::host::HostGuard guard(kCaller, "pDeviceCluster");
        if (newLayout) {
            brisquel::device::RecordIntoElement(record, *reinterpret_cast<HostDeviceClusterNew*>(element), guard);
        } else {
            brisquel::device::RecordIntoElement(record, *reinterpret_cast<HostDeviceCluster*>(element), guard);
        }
    }
    Disarm();
    std::size_t changes = 0;
    Requests requests;
    if (!ElementIsSound(d.host, bytes, element, before, kind, shape, &strings, requests, changes) ||
        !requests.AsRefused(d.refusals) || !DebugLines::Caught().OneReport(changes, kCaller)) {
        std::abort();
    }
    if (Resizes(d.host)) {
        Release(element, kind, shape, strings, ledger);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    DebugLines::Caught().Clear();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const bool newLayout = (choice & 2) != 0;
    const HostDraw host = DrawHost(in);
    if ((choice & 1) == 0) {
        ClusterToRecord(in, newLayout, host);
    } else {
        RecordToElement(in, newLayout, host);
    }
    return 0;
}
