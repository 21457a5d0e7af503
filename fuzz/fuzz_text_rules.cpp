// The inbound and outbound text rules against their definitions, for every
// field size, host lengths up to the field size and beyond (also lengths of
// 2^31 and more that only the length field claims), and texts with zero
// bytes anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "host/host_memory.h"

namespace {

constexpr std::size_t kFieldSizes[] = {16, 32, 48, 64, 256};

void Inbound(brqfuzz::Input& in, std::size_t n) {
    const uint8_t claim = in.u8();
    const std::vector<uint8_t> text = in.bytes(in.u16() % 400);
    brqfuzz::ExactString host(text);
    uint32_t length = host.length();
    if ((claim & 3) == 0) {
        // A huge length with only the text behind it: it is never read.
        length = 0x80000000u | in.u32();
        host.Claim(length);
    }
    std::vector<char> field(n, '\0');
    brisquel::host::CopyFromHostString(static_cast<HostString>(host.handle()), field.data(), n);

    std::vector<char> expected(n, '\0');
    if (length < n) {
        for (std::size_t i = 0; i < length && text[i] != 0; ++i) {
            expected[i] = static_cast<char>(text[i]);
        }
    }
    if (field != expected || host.length() != length) {
        std::abort();
    }
}

void Outbound(brqfuzz::Input& in, std::size_t n) {
    std::vector<char> field(n);
    in.fill(field.data(), n);
    const std::vector<uint8_t> old = in.bytes(in.u16() % 400);
    brqfuzz::ExactString host(old);
    brisquel::host::CopyToHostString(field.data(), n, static_cast<HostString>(host.handle()));
    if (!brqfuzz::OutboundResultIsSound(host, old, static_cast<uint32_t>(old.size()), field.data(), n)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    brqfuzz::Input in(data, size);
    const uint8_t choice = in.u8();
    const std::size_t n = kFieldSizes[(choice >> 1) % 5];
    if ((choice & 1) == 0) {
        Inbound(in, n);
    } else {
        Outbound(in, n);
    }
    return 0;
}
