// The device enumeration exports over lists from a scripted camera library:
// any status, any count (also above the list's 256 slots), records of any
// content, text fields without a zero byte, slots past the count left null;
// host arrays of any capacity whose memory is exactly what the capacity
// says, with strings of any length in every element.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "brisquel.h"
#include "camera_api/vantoro.h"
#include "device_shapes.h"
#include "vantoro_sim/control.h"

namespace {

using namespace brqfuzz;

struct ListExport {
    bool newLayout;
    uint32_t (*call)(int32_t* count, HostArray array);
};

const ListExport kListExports[] = {
    {false, [](int32_t* n, HostArray a) { return BRQ_EnumDevices(1, n, a); }},
    {true, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesNew(1, n, a); }},
    {false, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesEx(1, n, a, nullptr); }},
    {true, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesExNew(1, n, a, nullptr); }},
    {true, [](int32_t* n, HostArray a) { return BRQ_EnumDevicesEx2(1, n, a, nullptr, 0); }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Input in(data, size);
    const uint8_t choice = in.u8();
    const ListExport& e = kListExports[choice % std::size(kListExports)];
    const uint32_t status = in.u32();
    const uint32_t count = (choice & 0x08) != 0 ? in.u32() : in.u16() % 300u;
    const uint64_t capacity = (choice & 0x30) == 0x30 ? in.u16() % 300u : in.u8() % 6u;

    std::vector<vantoro::DeviceInfo> records(1 + in.u8() % 4);
    for (vantoro::DeviceInfo& r : records) {
        in.fill(&r, sizeof r);
        const uint8_t t = in.u8();
        r.stHeader.nTLayerType = t % 3 == 0 ? 1u : (t % 3 == 1 ? 4u : r.stHeader.nTLayerType);
    }
    auto reply = std::make_unique<vsim::Reply>();
    reply->status = status;
    reply->fillList = true;
    reply->listCount = count;
    for (std::size_t i = 0; i < std::min<std::size_t>(count, vsim::kListSlots); ++i) {
        reply->listEntries[i] = &records[i % records.size()];
    }

    const std::size_t blockBytes = 8 + capacity * kClusterSize;
    std::unique_ptr<uint8_t[]> block(new uint8_t[blockBytes]);
    std::memcpy(block.get(), &capacity, 8);
    std::vector<ClusterStrings> strings(capacity);
    for (std::size_t i = 0; i < capacity; ++i) {
        uint8_t* element = block.get() + 8 + i * kClusterSize;
        in.fill(element, kClusterSize);
        strings[i].Fill(in, element);
    }
    const std::vector<uint8_t> before(block.get(), block.get() + blockBytes);

    vsim::BeginScript();
    vsim::SetLogging(false);
    vsim::Push(*reply);
    auto* blockPointer = reinterpret_cast<HostArrayBlock*>(block.get());
    int32_t reported = -7;
    const uint32_t result = e.call(&reported, &blockPointer);
    vsim::EndScript();

    if (result != status || reported != static_cast<int32_t>(count)) {
        std::abort();
    }
    if (std::memcmp(block.get(), before.data(), 8) != 0) {
        std::abort();  // the capacity is never written
    }
    const std::size_t filled = std::min<std::size_t>({count, vsim::kListSlots, capacity});
    for (std::size_t i = 0; i < capacity; ++i) {
        const uint8_t* element = block.get() + 8 + i * kClusterSize;
        const uint8_t* old = before.data() + 8 + i * kClusterSize;
        if (i < filled) {
            const auto* record = reinterpret_cast<const uint8_t*>(&records[i % records.size()]);
            if (!ElementIsSound(record, element, old, e.newLayout, strings[i])) {
                std::abort();
            }
        } else if (std::memcmp(element, old, kClusterSize) != 0) {
            std::abort();
        }
    }
    return 0;
}
