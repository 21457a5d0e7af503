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

const char* EffectText(HostGuard::Effect effect) {
    switch (effect) {
    case HostGuard::Effect::ReadEmpty:
        return "read as an empty text";
    case HostGuard::Effect::LeftAsItWas:
        return "left as it was";
    case HostGuard::Effect::PaddingCut:
        return "text written, zero bytes only up to the block's end";
    case HostGuard::Effect::ElementsCut:
        break;
    }
    return "no element written";
}

}  // namespace

void HostGuard::TextChanged(Effect effect, FieldName field, uint64_t claimed, int64_t blockSize) noexcept {
    Keep(Note{effect, parameter_, element_, field.name, field.index, claimed, 1, blockSize});
}

void HostGuard::CapacityCut(uint64_t claimed, std::size_t elementSize, int64_t blockSize) noexcept {
    Keep(Note{Effect::ElementsCut, parameter_, kNoElement, nullptr, -1, claimed, elementSize, blockSize});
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
    const bool isArray = n.fieldName == nullptr;
    const char* effect = EffectText(n.effect);
    if (n.blockSize < 0) {
        DebugOutputLog("Brisquel host guard: %s %s: the memory manager reports %lld bytes for the block; %s%s\n",
                       exportName_, where.text(), static_cast<long long>(n.blockSize), effect, more.text());
    } else if (n.claimed == kUnread) {
        DebugOutputLog("Brisquel host guard: %s %s: block of %llu bytes has no room for the %s; %s%s\n", exportName_,
                       where.text(), Wide(static_cast<uint64_t>(n.blockSize)), isArray ? "count" : "length", effect,
                       more.text());
    } else if (!isArray) {
        DebugOutputLog(
            "Brisquel host guard: %s %s: length %llu needs a block of %llu bytes, the block holds %llu; %s%s\n",
            exportName_, where.text(), Wide(n.claimed), Wide(n.claimed + 4), Wide(static_cast<uint64_t>(n.blockSize)),
            effect, more.text());
    } else {
        const uint64_t blockSize = static_cast<uint64_t>(n.blockSize);
        DebugOutputLog(
            "Brisquel host guard: %s %s: count %llu of %llu-byte elements, the block holds %llu bytes; %llu "
            "elements used%s\n",
            exportName_, where.text(), Wide(n.claimed), Wide(n.unit), Wide(blockSize), Wide((blockSize - 8) / n.unit),
            more.text());
    }
}

}  // namespace brisquel::host
