// The inbound and outbound text rules against their definitions, for every
// field size, host lengths up to the field size and beyond (also lengths of
// 2^31 and more that only the length field claims), texts with zero bytes
// anywhere and empty strings (a null handle or block), values that are no
// handles; under every host of fuzz_host.h, lying or not, a resizing one
// growing or making the string (or refusing to). The guard's line is held
// to its exact words.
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

// The rules as the library inlines them, each in a function of its own
// outside the names coverage_ignore.txt leaves untraced: their branches are
// the coverage this target steers by.
namespace brqfuzz_rules {

[[gnu::noinline]] void Inbound(HostString handle, char* field, std::size_t n) {
    brisquel::host::HostGuard guard("fuzz_text_rules", "hString");
    brisquel::host::CopyFromHostString(handle, field, n, guard, {"text"});
}

[[gnu::noinline]] void Outbound(const char* field, std::size_t n, HostString& slot) {
    brisquel::host::HostGuard guard("fuzz_text_rules", "hString");
    brisquel::host::CopyToHostString(field, n, slot, guard, {"text"});
}

}  // namespace brqfuzz_rules

namespace {

using namespace brqfuzz;

constexpr std::size_t kFieldSizes[] = {16, 32, 48, 64, 256};

// The guard's line for a changed text (`claimed` unset when the block had
// no room for the length field), as host_guard.cpp words it.
std::string GuardLine(const Slot& s, const char* effect) {
    char line[256];
    const char* head = "Brisquel host guard: fuzz_text_rules hString.text: ";
    if (s.reach == Reach::NotAHandle) {
        return "";  // worded by the caller, who knows the value
    }
    if (s.reported < 0) {
        std::snprintf(line, sizeof line, "%sthe memory manager reports %d bytes for the block; %s\n", head, s.reported,
                      effect);
    } else if (s.reported < 4) {
        std::snprintf(line, sizeof line, "%sblock of %d bytes has no room for the length; %s\n", head, s.reported,
                      effect);
    } else {
        const uint32_t length = LengthField(s.block);
        std::snprintf(line, sizeof line, "%slength %u needs a block of %llu bytes, the block holds %d; %s\n", head,
                      length, static_cast<unsigned long long>(length) + 4, s.reported, effect);
    }
    return line;
}

std::string NotAHandleLine(const void* value, const char* effect) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "Brisquel host guard: fuzz_text_rules hString.text: 0x%016llx is no handle the memory manager "
                  "knows; %s\n",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(value)), effect);
    return line;
}

std::string RefusedLine(const Outbound& out) {
    char line[256];
    const char* head = "Brisquel host guard: fuzz_text_rules hString.text: ";
    if (out.act == Act::Make) {
        std::snprintf(line, sizeof line, "%sthe memory manager made no handle of %zu bytes; left as it was\n", head,
                      out.size);
    } else {
        std::snprintf(line, sizeof line, "%sgrowing the block to %zu bytes was refused (error 2); left as it was\n",
                      head, out.size);
    }
    return line;
}

// Whether the debug output holds the line the rule asks for, or nothing.
bool ReportedAs(bool changed, const std::string& line) {
    const std::string& caught = DebugLines::Caught().text();
    return changed ? caught == line : caught.empty();
}

std::string LineFor(const Planted& p, const char* effect) {
    return p.reach == Reach::NotAHandle ? NotAHandleLine(p.value, effect) : GuardLine(p.slot(), effect);
}

void InboundCase(Input& in, std::size_t n, const HostDraw& d, Ledger& ledger) {
    const uint8_t claim = in.u8();
    const std::span<const uint8_t> text = in.bytes(in.u16() % 400);
    auto length = static_cast<uint32_t>(text.size());
    if ((claim & 3) == 0) {
        // A huge length with only the text behind it: it is never read.
        length = 0x80000000u | in.u32();
    }
    const Planted host = ShapeString(in, d, text, length);
    ledger.Begin();
    ledger.Handed(host.isHandle() ? 1 : 0);
    const auto handle = static_cast<HostString>(host.value);
    char field[256] = {};
    Arm(d);
    brqfuzz_rules::Inbound(handle, field, n);
    Disarm();

    char expected[256];
    const bool changed = ExpectInbound(d.host, host.slot(), n, expected);
    if (std::memcmp(field, expected, n) != 0 || !host.LeftIn(handle) ||
        !ReportedAs(changed, LineFor(host, "read as an empty text"))) {
        std::abort();
    }
    if (Resizes(d.host)) {
        if (host.isHandle()) {
            hostsim::ReleaseAsLabVIEW(handle);
        }
        if (!ledger.Clean()) {
            std::abort();
        }
    }
}

void OutboundCase(Input& in, std::size_t n, const HostDraw& d, Ledger& ledger) {
    char field[256];
    in.fill(field, n);
    const std::span<const uint8_t> old = in.bytes(in.u16() % 400);
    const Planted host = ShapeString(in, d, old, static_cast<uint32_t>(old.size()));
    ledger.Begin();
    ledger.Handed(host.isHandle() ? 1 : 0);
    auto slot = static_cast<HostString>(host.value);
    Arm(d);
    brqfuzz_rules::Outbound(field, n, slot);
    Disarm();

    bool changed = false;
    const Seen seen = CheckOutbound(d.host, host, slot, field, n, changed);
    const Outbound out = ExpectOutbound(d.host, host.slot(), field, n);
    // The only request the manager sees is this text's: the first.
    const bool refused = AsksManager(out) && d.refusals.Among(1, 1) == 1;
    if (seen == Seen::Fault || (seen == Seen::Refused) != refused) {
        std::abort();
    }
    std::string line;
    if (seen == Seen::Refused) {
        line = RefusedLine(out);
    } else if (changed) {
        line = LineFor(
            host, out.act == Act::Write ? "text written, zero bytes only up to the block's end" : "left as it was");
    }
    if (!ReportedAs(changed, line)) {
        std::abort();
    }
    if (Resizes(d.host)) {
        if (slot != nullptr && host.reach != Reach::NotAHandle) {
            hostsim::ReleaseAsLabVIEW(slot);
        }
        if (!ledger.Clean()) {
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Pool().Reset();
    DebugLines::Caught().Clear();
    Input in(data, size);
    const uint8_t choice = in.u8();
    const std::size_t n = kFieldSizes[(choice >> 1) % 5];
    const HostDraw host = DrawHost(in);
    Ledger ledger;
    if ((choice & 1) == 0) {
        InboundCase(in, n, host, ledger);
    } else {
        OutboundCase(in, n, host, ledger);
    }
    return 0;
}
