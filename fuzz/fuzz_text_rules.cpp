// The inbound and outbound text rules against their definitions, for every
// field size, host lengths up to the field size and beyond (also lengths of
// 2^31 and more that only the length field claims), and texts with zero
// bytes anywhere; without a memory manager, with a truthful one, and with
// one over blocks whose length fields claim more than they hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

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

void Inbound(Input& in, std::size_t n, Manager manager) {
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
        if (brisquel::host::HostGuard* engaged = guard.engaged()) {
            brisquel::host::CopyFromHostString(handle, field, n, *engaged, {"text"});
        } else {
            brisquel::host::CopyFromHostString(handle, field, n);
        }
    }

    const Reported reported = ReportedFor(manager, host);
    char expected[256];
    ExpectInbound(host.before(), reported, n, expected);
    if (std::memcmp(field, expected, n) != 0 || !host.Unchanged() ||
        !DebugLines::Caught().OneReportIff(GuardSkipsInbound(host.before(), reported, n), kCaller)) {
        std::abort();
    }
}

void Outbound(Input& in, std::size_t n, Manager manager) {
    char field[256];
    in.fill(field, n);
    const std::span<const uint8_t> old = in.bytes(in.u16() % 400);
    HostBlock& host = ShapeString(in, manager, old, static_cast<uint32_t>(old.size()));
    const auto handle = static_cast<HostString>(host.handle());
    {
        brisquel::host::HostGuard guard(kCaller, "hString");
        if (brisquel::host::HostGuard* engaged = guard.engaged()) {
            brisquel::host::CopyToHostString(field, n, handle, *engaged, {"text"});
        } else {
            brisquel::host::CopyToHostString(field, n, handle);
        }
    }

    const Reported reported = ReportedFor(manager, host);
    if (!HoldsOutbound(host, reported, field, n) ||
        !DebugLines::Caught().OneReportIff(GuardSkipsOutbound(host.before(), reported, field, n), kCaller)) {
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
        Inbound(in, n, manager);
    } else {
        Outbound(in, n, manager);
    }
    return 0;
}
