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

}  // namespace

void HostGuard::TextChanged(Effect effect, const char* field, int index, uint64_t claimed, int64_t blockSize) noexcept {
    const Kind kind = blockSize < 0 ? Kind::NegativeSize : claimed == kUnread ? Kind::NoRoom : Kind::LengthBeyondBlock;
    Keep(Note{kind, effect, parameter_, element_, field, index, claimed, 1, blockSize, 0, nullptr});
}

void HostGuard::ArrayUnread(int64_t blockSize) noexcept {
    const Kind kind = blockSize < 0 ? Kind::NegativeSize : Kind::NoRoom;
    Keep(Note{kind, Effect::NoElement, parameter_, kNoElement, nullptr, -1, kUnread, 0, blockSize, 0, nullptr});
}

void HostGuard::NotAHandle(Effect effect, const char* field, int index, const void* value) noexcept {
    ++notVouched_;
    const uint64_t element = field != nullptr ? element_ : kNoElement;
    Keep(Note{Kind::NotAHandle, effect, parameter_, element, field, index,
              static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)), 0, 0, 0, nullptr});
}

void HostGuard::WrongElements(int32_t dimSize, std::size_t elementSize, const char* cluster,
                              int64_t blockSize) noexcept {
    Keep(Note{Kind::WrongElements, Effect::NoElement, parameter_, kNoElement, nullptr, -1,
              static_cast<uint64_t>(dimSize), elementSize, blockSize, 0, cluster});
}

void HostGuard::GrowthRefused(Effect effect, const char* field, int index, std::size_t size, int32_t error,
                              uint64_t written) noexcept {
    const uint64_t element = field != nullptr ? element_ : kNoElement;
    Keep(Note{Kind::GrowthRefused, effect, parameter_, element, field, index, size, 0, error, written, nullptr});
}

void HostGuard::NumberOverHandle(const char* number, const char* slot) noexcept {
    Keep(Note{Kind::NumberOverHandle, Effect::LeftAsItWas, parameter_, element_, number, -1, 0, 0, 0, 0, slot});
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
    Piece effect;
    switch (n.effect) {
    case Effect::ReadEmpty:
        effect.Append("read as an empty text");
        break;
    case Effect::LeftAsItWas:
        effect.Append("left as it was");
        break;
    case Effect::PaddingCut:
        effect.Append("text written, zero bytes only up to the block's end");
        break;
    case Effect::NoElement:
        effect.Append("no element written");
        break;
    case Effect::EmptyArray:
        effect.Append("taken as an empty array");
        break;
    case Effect::ElementsWritten:
        effect.AppendNumber(n.written);
        effect.Append(n.written == 1 ? " element written" : " elements written");
        break;
    }
    if (changes_ > 1) {
        effect.Append(" (and ");
        effect.AppendNumber(changes_ - 1);
        effect.Append(changes_ > 2 ? " more changes in this call)" : " more change in this call)");
    }
    const char* e = exportName_;
    const char* w = where.text();
    const char* what = effect.text();
    switch (n.kind) {
    case Kind::NegativeSize:
        DebugOutputLog("Brisquel host guard: %s %s: the memory manager reports %lld bytes for the block; %s\n", e, w,
                       static_cast<long long>(n.blockSize), what);
        break;
    case Kind::NoRoom:
        DebugOutputLog("Brisquel host guard: %s %s: block of %llu bytes has no room for the %s; %s\n", e, w,
                       Wide(static_cast<uint64_t>(n.blockSize)), n.fieldName == nullptr ? "count" : "length", what);
        break;
    case Kind::LengthBeyondBlock:
        DebugOutputLog(
            "Brisquel host guard: %s %s: length %llu needs a block of %llu bytes, the block holds %llu; %s\n", e, w,
            Wide(n.claimed), Wide(n.claimed + 4), Wide(static_cast<uint64_t>(n.blockSize)), what);
        break;
    case Kind::NotAHandle:
        DebugOutputLog("Brisquel host guard: %s %s: 0x%016llx is no handle the memory manager knows; %s\n", e, w,
                       Wide(n.claimed), what);
        break;
    case Kind::WrongElements:
        DebugOutputLog(
            "Brisquel host guard: %s %s: dimSize %llu needs a block of %llu bytes for %llu-byte %s elements, the "
            "block holds %llu: the array is not of %s (check the type definition); %s\n",
            e, w, Wide(n.claimed), Wide(8 + n.claimed * n.unit), Wide(n.unit), n.cluster,
            Wide(static_cast<uint64_t>(n.blockSize)), n.cluster, what);
        break;
    case Kind::NumberOverHandle:
        DebugOutputLog(
            "Brisquel host guard: %s %s: the element holds a string handle there (%s of the type-4 shape); %s\n", e, w,
            n.cluster, what);
        break;
    case Kind::GrowthRefused:
        if (n.blockSize == 0) {
            DebugOutputLog("Brisquel host guard: %s %s: the memory manager made no handle of %llu bytes; %s\n", e, w,
                           Wide(n.claimed), what);
        } else {
            DebugOutputLog("Brisquel host guard: %s %s: growing the block to %llu bytes was refused (error %lld); %s\n",
                           e, w, Wide(n.claimed), static_cast<long long>(n.blockSize), what);
        }
        break;
    }
}

}  // namespace brisquel::host
