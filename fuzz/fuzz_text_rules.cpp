// The inbound and outbound text rules against their definitions, for every
// field size, host lengths up to the field size and beyond (also lengths of
// 2^31 and more that only the length field claims), and texts with zero
// bytes anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "fuzz_host.h"
#include "fuzz_input.h"
#include "host_rules.h"
#include "host/host_memory.h"

namespace {

using namespace brqfuzz;

constexpr std::size_t kFieldSizes[] = {16, 32, 48, 64, 256};

// A host string block of exactly 4 + the text's bytes, its length field
// saying `length`.
HostBlock& HostText(std::span<const uint8_t> text, uint32_t length) {
    HostBlock& host = Pool().Take(4 + text.size());
    std::memcpy(host.data(), &length, 4);
    if (!text.empty()) {
        std::memcpy(host.data() + 4, text.data(), text.size());
    }
    host.Keep();
    return host;
}

void Inbound(Input& in, std::size_t n) {
    const uint8_t claim = in.u8();
    const std::span<const uint8_t> text = in.bytes(in.u16() % 400);
    auto length = static_cast<uint32_t>(text.size());
    if ((claim & 3) == 0) {
        // A huge length with only the text behind it: it is never read.
        length = 0x80000000u | in.u32();
    }
    HostBlock& host = HostText(text, length);
    char field[256] = {};
    brisquel::host::CopyFromHostString(static_cast<HostString>(host.handle()), field, n);

    char expected[256];
    ExpectInbound(host.data(), Reported{}, n, expected);
    if (std::memcmp(field, expected, n) != 0 || !host.Unchanged()) {
        std::abort();
    }
}

void Outbound(Input& in, std::size_t n) {
    char field[256];
    in.fill(field, n);
    const std::span<const uint8_t> old = in.bytes(in.u16() % 400);
    HostBlock& host = HostText(old, static_cast<uint32_t>(old.size()));
    brisquel::host::CopyToHostString(field, n, static_cast<HostString>(host.handle()));
    if (!HoldsOutbound(host, Reported{}, field, n)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const std::size_t n = kFieldSizes[(choice >> 1) % 5];
    if ((choice & 1) == 0) {
        Inbound(in, n);
    } else {
        Outbound(in, n);
    }
    return 0;
}
