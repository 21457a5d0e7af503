// Run with LD_LIBRARY_PATH pointing at the replacement library: Brisquel,
// unchanged, must reach it instead of the stand-in.
#include <cstdio>
#include <vector>

#include "brisquel.h"

int main() {
    std::vector<uint64_t> block(1, 0);  // an array of capacity 0
    auto* array = reinterpret_cast<HostArrayBlock*>(block.data());
    int32_t count = -1;
    const uint32_t status = BRQ_EnumDevices(1, &count, &array);
    HostDeviceCluster cluster{};
    const uint8_t accessible = BRQ_IsDeviceAccessible(&cluster, 1);
    if (status != 0x5EB1ACE1u || accessible != 0xA7 || count != 0) {
        std::fprintf(stderr, "reached the wrong library: status %08x, access byte %02x, count %d\n", status, accessible,
                     count);
        return 1;
    }
    std::printf("replacement library reached: status %08x\n", status);
    return 0;
}
