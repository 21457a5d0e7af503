// Host cluster to device record and record to host element, both layouts,
// against the layout tables: arbitrary numbers and transport types, host
// strings of any length with zero bytes anywhere, and records whose text
// fields hold no zero byte at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "device/device_conversions.h"
#include "device_shapes.h"
#include "fuzz_host.h"
#include "host_rules.h"

namespace {

using namespace brqfuzz;

uint32_t Transport(Input& in) {
    const uint8_t pick = in.u8();
    const uint32_t raw = in.u32();
    return pick % 4 == 0 ? raw : (pick % 4 == 1 ? 4u : 1u);
}

void ClusterToRecord(Input& in, bool newLayout) {
    alignas(8) uint8_t cluster[kClusterSize];
    in.fill(cluster, kClusterSize);
    const uint32_t transport = Transport(in);
    std::memcpy(cluster + 12, &transport, 4);
    const Shape& shape = ShapeOf(newLayout, transport);
    ClusterStrings strings;
    strings.Fill(in, cluster, shape, Manager::Absent);
    alignas(8) uint8_t clusterBefore[kClusterSize];
    std::memcpy(clusterBefore, cluster, kClusterSize);

    vantoro::DeviceInfo record =
        newLayout ? brisquel::device::HostClusterNewToDeviceInfo(*reinterpret_cast<HostDeviceClusterNew*>(cluster))
                  : brisquel::device::HostClusterToDeviceInfo(*reinterpret_cast<HostDeviceCluster*>(cluster));

    uint8_t expected[kRecordSize] = {};
    for (const Move& m : shape.moves) {
        std::memcpy(expected + m.record, cluster + m.host, m.length);
    }
    for (const Text& t : shape.texts) {
        const HostBlock& s = strings.At(t.slot);
        ExpectInbound(s.data(), Reported{}, t.size, reinterpret_cast<char*>(expected + t.record));
        if (!s.Unchanged()) {
            std::abort();  // an inbound text is only read
        }
    }
    if (std::memcmp(&record, expected, kRecordSize) != 0 || std::memcmp(cluster, clusterBefore, kClusterSize) != 0) {
        std::abort();
    }
}

void RecordToElement(Input& in, bool newLayout) {
    vantoro::DeviceInfo record;
    in.fill(&record, sizeof record);  // text fields without any zero byte included
    record.stHeader.nTLayerType = Transport(in);
    alignas(8) uint8_t element[kClusterSize];
    in.fill(element, kClusterSize);
    const Shape& shape = ShapeOfRecord(reinterpret_cast<const uint8_t*>(&record), newLayout);
    ClusterStrings strings;
    strings.Fill(in, element, shape, Manager::Absent);
    uint8_t before[kClusterSize];
    std::memcpy(before, element, kClusterSize);

    if (newLayout) {
        brisquel::device::DeviceInfoToHostClusterNew(record, *reinterpret_cast<HostDeviceClusterNew*>(element));
    } else {
        brisquel::device::DeviceInfoToHostCluster(record, *reinterpret_cast<HostDeviceCluster*>(element));
    }
    if (!ElementIsSound(reinterpret_cast<const uint8_t*>(&record), element, before, shape, strings, Manager::Absent)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const bool newLayout = (choice & 2) != 0;
    if ((choice & 1) == 0) {
        ClusterToRecord(in, newLayout);
    } else {
        RecordToElement(in, newLayout);
    }
    return 0;
}
