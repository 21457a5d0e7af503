// Drives Brisquel the way a LabVIEW program does: host-sized strings and
// arrays, one call per step. Against the built-in simulated camera library
// it lists the cameras, opens each one and packs a small RGB frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "brisquel.h"

namespace {

// A host string block with room for `room` bytes, as the host sizes it.
class HostText {
public:
    // The four extra bytes hold the length prefix, so a room of 64 takes 68 bytes of storage.
    explicit HostText(uint32_t room) : storage_(4 + room) { Reset(); }
    // Puts the block back to its pre-sized state: zeroed text, a length prefix equal to the full
    // room, which is how a callee learns how much it may write, and `block_` pointing at this
    // storage again.
    void Reset() {
        std::memset(storage_.data(), 0, storage_.size());
        const auto room = static_cast<uint32_t>(storage_.size() - 4);
        std::memcpy(storage_.data(), &room, 4);
        block_ = reinterpret_cast<HostStringBlock*>(storage_.data());
    }
    // A handle is the address of `block_`, a pointer to a pointer, so it stays valid only while
    // this object lives and stays where it is.
    HostString handle() { return &block_; }
    // Takes its length from the prefix, not from a terminator, so after Reset and before any call
    // it returns `room` zero bytes.
    std::string text() const {
        uint32_t n;
        std::memcpy(&n, storage_.data(), 4);
        return std::string(reinterpret_cast<const char*>(storage_.data() + 4), n);
    }

private:
    std::vector<uint8_t> storage_;
    HostStringBlock* block_ = nullptr;
};

// A host array of New device clusters, each with strings in every text slot.
class DeviceArray {
public:
    // The division rounds down and the added word makes up for it; 64-bit words keep the count and
    // the clusters 8-byte aligned.
    explicit DeviceArray(uint64_t capacity)
        : storage_((8 + capacity * BRQ_DEVICE_CLUSTER_STRIDE) / 8 + 1) {
        block_ = reinterpret_cast<HostArrayBlock*>(storage_.data());
        block_->nCapacity = capacity;
        for (uint64_t i = 0; i < capacity; ++i) {
            for (int k = 0; k < 9; ++k) {  // slots 48 to 112 serve both shapes
                // Each text is allocated separately because the cluster keeps the address of its
                // `block_`, which must not move when `texts_` grows.
                texts_.push_back(std::make_unique<HostText>(64));
                const HostString h = texts_.back()->handle();
                std::memcpy(Element(i) + 48 + 8 * k, &h, sizeof h);
            }
        }
    }
    HostArray handle() { return &block_; }
    HostDeviceClusterNew& at(uint64_t i) { return *reinterpret_cast<HostDeviceClusterNew*>(Element(i)); }
    // Nine texts per element, in slot order: element 1 at slot 64 gives 1 * 9 + (64 - 48) / 8, so
    // `texts_[11]`.
    std::string text(uint64_t i, int slotOffset) { return texts_[i * 9 + static_cast<uint64_t>(slotOffset - 48) / 8]->text(); }

private:
    // Skips the 8-byte header that holds the element count; the index is not checked.
    uint8_t* Element(uint64_t i) {
        return reinterpret_cast<uint8_t*>(storage_.data()) + 8 + i * BRQ_DEVICE_CLUSTER_STRIDE;
    }
    std::vector<uint64_t> storage_;
    std::vector<std::unique_ptr<HostText>> texts_;
    HostArrayBlock* block_ = nullptr;
};

// The highest byte comes first: 0xC0A80001 gives 192.168.0.1. The longest address has 15
// characters, which with the terminator just fills the buffer.
std::string Ip(uint32_t v) {
    char s[16];
    std::snprintf(s, sizeof s, "%u.%u.%u.%u", v >> 24, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    return s;
}

}  // namespace

int main() {
    DeviceArray devices(8);
    int32_t found = 0;
    uint32_t status = BRQ_EnumDevicesNew(0x1 | 0x4, &found, devices.handle());
    std::printf("BRQ_EnumDevicesNew: status 0x%08X, %d device(s)\n", status, found);
    if (status != 0) {
        return EXIT_FAILURE;
    }

    int failures = 0;
    // The count can exceed the array's capacity, so the second bound keeps `at` and `text` inside
    // the 8 elements.
    for (int32_t i = 0; i < found && i < 8; ++i) {
        const auto index = static_cast<uint64_t>(i);
        HostDeviceClusterNew& cluster = devices.at(index);
        const uint32_t transport = cluster.stHeader.nTLayerType;
        if (transport == 1) {
            std::printf("  [%d] GigE   %-16s %-14s serial %-12s ip %s\n", i, devices.text(index, 56).c_str(),
                        devices.text(index, 64).c_str(), devices.text(index, 88).c_str(),
                        Ip(cluster.stGigE.nCurrentIp).c_str());
        } else {
            // Without the GigE layout the texts start at slot 48 instead of 56, so the same
            // columns are read from other offsets.
            std::printf("  [%d] type %u %-16s %-14s serial %s\n", i, transport, devices.text(index, 48).c_str(),
                        devices.text(index, 56).c_str(), devices.text(index, 80).c_str());
        }
        const uint8_t accessible = BRQ_IsDeviceAccessibleNew(&cluster, 1);
        void* handle = nullptr;
        status = BRQ_CreateHandleNew(&handle, &cluster);
        const uint32_t info = BRQ_GetDeviceInfoNew(handle, &cluster);
        std::printf("       accessible %u, create handle 0x%08X, device info 0x%08X\n", accessible, status, info);
        // A device counts once even if both calls fail; `accessible` is printed but does not
        // affect the exit code.
        failures += (status != 0 || info != 0) ? 1 : 0;
    }

    // One 4 x 2 frame of 24-bit pixels packed into 32-bit values.
    const uint8_t frame[4 * 2 * 3] = {0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6,
                                      7,    8,    9,    10,   11,   12,   0, 0, 0, 0x80, 0x40, 0x20};
    // One 32-bit value per pixel, 4 * 2 = 8, from 24 source bytes.
    uint32_t packed[8] = {};
    const int32_t packStatus = BRQ_ConvertRGB24ToRGB32(frame, 4, 2, packed);
    std::printf("BRQ_ConvertRGB24ToRGB32: %d ->", packStatus);
    for (uint32_t v : packed) {
        std::printf(" %06X", v);
    }
    std::printf("\n");
    return failures == 0 && packStatus == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
