// The inbound and outbound text rules against their definitions, for every
// field size, host lengths up to the field size and beyond (also lengths of
// 2^31 and more that only the length field claims), texts with zero bytes
// anywhere and empty strings (a null handle or block); without a memory
// manager, with a truthful one, and with one over blocks whose length
// fields claim more than they hold, that it reports smaller than they are
// or for which it answers a negative size. The guard's line is held to its
// exact words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <span>
#include <string>

#include "debug_lines.h"
#include "fuzz_host.h"
#include "fuzz_input.h"
#include "host_rules.h"
#include "host/host_guard.h"
#include "host/host_memory.h"

namespace {

using namespace brqfuzz;

constexpr std::size_t kFieldSizes[] = {16, 32, 48, 64, 256};

constexpr const char* kCaller = "fuzz_text_rules";

// The guard's line for a changed text of the block (`claimed` unset when
// the block had no room for the length field), as host_guard.cpp words it.
std::string GuardLine(const uint8_t* block, int32_t blockSize, const char* effect) {
    char line[256];
    const char* head = "Brisquel host guard: fuzz_text_rules hString.text: ";
    if (blockSize < 0) {
        std::snprintf(line, sizeof line, "%sthe memory manager reports %d bytes for the block; %s\n", head, blockSize,
                      effect);
    } else if (blockSize < 4) {
        std::snprintf(line, sizeof line, "%sblock of %d bytes has no room for the length; %s\n", head, blockSize,
                      effect);
    } else {
        const uint32_t length = LengthField(block);
        std::snprintf(line, sizeof line, "%slength %u needs a block of %llu bytes, the block holds %d; %s\n", head,
                      length, static_cast<unsigned long long>(length) + 4, blockSize, effect);
    }
    return line;
}

bool ReportedAsRuled(bool changed, const uint8_t* block, Reported reported, const char* effect) {
    const std::string& caught = DebugLines::Caught().text();
    return changed ? caught == GuardLine(block, *reported, effect) : caught.empty();
}

void InboundCase(Input& in, std::size_t n, Manager manager) {
    const uint8_t claim = in.u8();
    const std::span<const uint8_t> text = in.bytes(in.u16() % 400);
    auto length = static_cast<uint32_t>(text.size());
    if ((claim & 3) == 0) {
        // A huge length with only the text behind it: it is never read.
        length = 0x80000000u | in.u32();
    }
    HostBlock& host = ShapeString(in, manager, text, length);
    const auto handle = static_cast<HostString>(host.handle());
    char field[256] = {};
    {
        brisquel::host::HostGuard guard(kCaller, "hString");
        brisquel::host::CopyFromHostString(handle, field, n, guard, {"text"});
    }

    const Reported reported = ReportedFor(manager, host);
    char expected[256];
    const bool changed = ExpectInbound(host.host(), reported, n, expected);
    if (std::memcmp(field, expected, n) != 0 || !host.Unchanged() ||
        !ReportedAsRuled(changed, host.host(), reported, "read as an empty text")) {
        std::abort();
    }
}

void OutboundCase(Input& in, std::size_t n, Manager manager) {
    char field[256];
    in.fill(field, n);
    const std::span<const uint8_t> old = in.bytes(in.u16() % 400);
    HostBlock& host = ShapeString(in, manager, old, static_cast<uint32_t>(old.size()));
    const auto handle = static_cast<HostString>(host.handle());
    {
        brisquel::host::HostGuard guard(kCaller, "hString");
        brisquel::host::CopyToHostString(field, n, handle, guard, {"text"});
    }

    const Reported reported = ReportedFor(manager, host);
    bool changed = false;
    if (!HoldsOutbound(host, reported, field, n, changed)) {
        std::abort();
    }
    if (changed) {
        const bool written = ExpectOutbound(host.host(), reported, field, n).writes;
        if (!ReportedAsRuled(true, host.host(), reported,
                             written ? "text written, zero bytes only up to the block's end" : "left as it was")) {
            std::abort();
        }
    } else if (!DebugLines::Caught().text().empty()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    DebugLines::Caught().Clear();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const std::size_t n = kFieldSizes[(choice >> 1) % 5];
    const Manager manager = DrawManager(in);
    if ((choice & 1) == 0) {
        InboundCase(in, n, manager);
    } else {
        OutboundCase(in, n, manager);
    }
    return 0;
}
