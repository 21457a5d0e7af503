// Host cluster to device record and record to host element, both layouts,
// against the layout tables: arbitrary numbers and transport types, host
// strings of any length with zero bytes anywhere, and records whose text
// fields hold no zero byte at all, empty strings (a null handle or block);
// without a memory manager, with a truthful one, and with one over blocks
// whose length fields lie, that it reports smaller than they are or for
// which it answers a negative size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "debug_lines.h"
#include "device/device_conversions.h"
#include "device_shapes.h"
#include "fuzz_host.h"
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

void ClusterToRecord(Input& in, bool newLayout, Manager manager) {
    alignas(8) uint8_t cluster[kClusterSize];
    in.fill(cluster, kClusterSize);
    const uint32_t transport = Transport(in);
    std::memcpy(cluster + 12, &transport, 4);
    const Shape& shape = ShapeOf(newLayout, transport);
    ClusterStrings strings;
    strings.Fill(in, cluster, shape, manager);
    alignas(8) uint8_t clusterBefore[kClusterSize];
    std::memcpy(clusterBefore, cluster, kClusterSize);

    vantoro::DeviceInfo record;
    {
        brisquel::host::HostGuard guard(kCaller, "pDeviceCluster");
        record = newLayout
                     ? brisquel::device::RecordFromCluster(*reinterpret_cast<HostDeviceClusterNew*>(cluster), guard)
                     : brisquel::device::RecordFromCluster(*reinterpret_cast<HostDeviceCluster*>(cluster), guard);
    }

    uint8_t expected[kRecordSize] = {};
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.record, cluster + m.host, m.length);
    }
    std::size_t changes = 0;
    for (const Text& t : shape.texts) {
        const HostBlock& s = strings.At(t.slot);
        changes +=
            ExpectInbound(s.host(), ReportedFor(manager, s), t.size, reinterpret_cast<char*>(expected + t.record)) ? 1
                                                                                                                   : 0;
        if (!s.Unchanged()) {
            std::abort();  // an inbound text is only read
        }
    }
    if (std::memcmp(&record, expected, kRecordSize) != 0 || std::memcmp(cluster, clusterBefore, kClusterSize) != 0 ||
        !DebugLines::Caught().OneReport(changes, kCaller)) {
        std::abort();
    }
}

void RecordToElement(Input& in, bool newLayout, Manager manager) {
    vantoro::DeviceInfo record;
    in.fill(&record, sizeof record);  // text fields without any zero byte included
    record.stHeader.nTLayerType = Transport(in);
    alignas(8) uint8_t element[kClusterSize];
    in.fill(element, kClusterSize);
    const Shape& shape = ShapeOfRecord(reinterpret_cast<const uint8_t*>(&record), newLayout);
    ClusterStrings strings;
    strings.Fill(in, element, shape, manager);
    uint8_t before[kClusterSize];
    std::memcpy(before, element, kClusterSize);

    {
        brisquel::host::HostGuard guard(kCaller, "pDeviceCluster");
        if (newLayout) {
            brisquel::device::RecordIntoElement(record, *reinterpret_cast<HostDeviceClusterNew*>(element), guard);
        } else {
            brisquel::device::RecordIntoElement(record, *reinterpret_cast<HostDeviceCluster*>(element), guard);
        }
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(&record);
    std::size_t changes = 0;
    if (!ElementIsSound(bytes, element, before, shape, strings, manager, changes) ||
        !DebugLines::Caught().OneReport(changes, kCaller)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    DebugLines::Caught().Clear();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const bool newLayout = (choice & 2) != 0;
    const Manager manager = DrawManager(in);
    if ((choice & 1) == 0) {
        ClusterToRecord(in, newLayout, manager);
    } else {
        RecordToElement(in, newLayout, manager);
    }
    return 0;
}
