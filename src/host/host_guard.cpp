#include "host/host_guard.h"

#include "trace/trace.h"

namespace brisquel::host {
namespace {

// Pieces of the report built by hand ("hDeviceList[2].chType4Text[5]"):
// the debug output's formatter takes only plain conversions.
class Piece {
public:
    void Append(const char* text) noexcept {
        while (*text != '\0' && used_ + 1 < sizeof text_) {
            text_[used_++] = *text++;
        }
        text_[used_] = '\0';
    }
    void AppendNumber(uint64_t value) noexcept {
        char digits[21];
        std::size_t n = sizeof digits - 1;
        digits[n] = '\0';
        do {
            digits[--n] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        Append(digits + n);
    }
    void AppendHex(uint64_t value) noexcept {
        char digits[17];
        std::size_t n = sizeof digits - 1;
        digits[n] = '\0';
        do {
            digits[--n] = "0123456789ABCDEF"[value % 16];
            value /= 16;
        } while (value != 0);
        Append("0x");
        Append(digits + n);
    }
    void AppendIndex(uint64_t index) noexcept {
        Append("[");
        AppendNumber(index);
        Append("]");
    }
    const char* text() const noexcept { return text_; }

private:
    char text_[160] = {};
    std::size_t used_ = 0;
};

unsigned long long Wide(uint64_t value) { return static_cast<unsigned long long>(value); }

}  // namespace

void HostGuard::TextSkipped(bool inbound, FieldName field, uint64_t length, std::size_t blockSize) noexcept {
    Keep(Note{inbound ? Kind::Inbound : Kind::Outbound, parameter_, element_, field.name, field.index, length, 1,
              blockSize});
}

void HostGuard::CapacityCut(uint64_t count, std::size_t elementSize, std::size_t blockSize) noexcept {
    Keep(Note{Kind::Array, parameter_, kNoElement, nullptr, -1, count, elementSize, blockSize});
}

void HostGuard::Keep(const Note& note) noexcept {
    if (changes_ == 0) {
        first_ = note;
    }
    ++changes_;
}

void HostGuard::Report() const noexcept {
    const Note& n = first_;
    Piece where;
    where.Append(n.parameter);
    if (n.element != kNoElement) {
        where.AppendIndex(n.element);
    }
    if (n.fieldName != nullptr) {
        where.Append(".");
        where.Append(n.fieldName);
        if (n.fieldIndex >= 0) {
            where.AppendIndex(static_cast<uint64_t>(n.fieldIndex));
        }
    }
    Piece more;
    if (changes_ > 1) {
        more.Append(" (and ");
        more.AppendNumber(changes_ - 1);
        more.Append(changes_ > 2 ? " more changes in this call)" : " more change in this call)");
    }
    const char* effect = n.kind == Kind::Inbound    ? "read as an empty text"
                         : n.kind == Kind::Outbound ? "left as it was"
                                                    : "";
    if (n.kind != Kind::Array) {
        if (n.claimed == kUnread) {
            DebugOutputLog("Brisquel host guard: %s %s: block of %llu bytes has no room for the length; %s%s\n",
                           exportName_, where.text(), Wide(n.blockSize), effect, more.text());
        } else {
            DebugOutputLog(
                "Brisquel host guard: %s %s: length %llu needs a block of %llu bytes, the block holds "
                "%llu; %s%s\n",
                exportName_, where.text(), Wide(n.claimed), Wide(n.claimed + 4), Wide(n.blockSize), effect,
                more.text());
        }
    } else if (n.claimed == kUnread) {
        DebugOutputLog(
            "Brisquel host guard: %s %s: block of %llu bytes has no room for the count; no element "
            "written%s\n",
            exportName_, where.text(), Wide(n.blockSize), more.text());
    } else {
        // In hex too: a count whose upper half is filler shows it there.
        Piece hex;
        hex.AppendHex(n.claimed);
        DebugOutputLog(
            "Brisquel host guard: %s %s: count %llu (%s) of %llu-byte elements, the block holds %llu "
            "bytes; %llu elements used%s\n",
            exportName_, where.text(), Wide(n.claimed), hex.text(), Wide(n.unit), Wide(n.blockSize),
            Wide((n.blockSize - 8) / n.unit), more.text());
    }
}

}  // namespace brisquel::host
