/*
 * Turns what the memory rules changed during one export call into a single report line. Each
 * reporting method packs its facts into a Note and passes it to Keep, which stores the first and
 * merely counts the rest. The destructor calls Report once that count is above zero, and Report
 * words the stored note as place, cause and consequence. The parameter and element come from guard
 * state, so MoveTo and AtElement have to run before the change they locate is reported.
 */
#include "host/host_guard.h"

#include "brisquel.h"
#include "trace/call_trace.h"

namespace brisquel::host {

namespace {
// Where an array block's elements start: byte 8 on a 64-bit host, 4 in
// 32-bit LabVIEW.
constexpr uint64_t kArrayElementsAt = offsetof(HostArrayBlock, elements);
}  // namespace

void HostGuard::TextChanged(Effect effect, const char* field, int index, uint64_t claimed, int64_t blockSize) noexcept {
    // The sign is tested first because a negative size also arrives with kUnread. A size of -1
    // gives NegativeSize, 2 bytes with kUnread give NoRoom, and a length of 40 in a block of 20
    // gives LengthBeyondBlock.
    const Kind kind = blockSize < 0 ? Kind::NegativeSize : claimed == kUnread ? Kind::NoRoom : Kind::LengthBeyondBlock;
    Keep(Note{kind, effect, parameter_, element_, field, index, claimed, 1, blockSize, 0, nullptr});
}

void HostGuard::ArrayUnread(int64_t blockSize) noexcept {
    const Kind kind = blockSize < 0 ? Kind::NegativeSize : Kind::NoRoom;
    // The null field name makes Report speak of a missing count instead of a missing length.
    Keep(Note{kind, Effect::NoElement, parameter_, kNoElement, nullptr, -1, kUnread, 0, blockSize, 0, nullptr});
}

void HostGuard::NotAHandle(Effect effect, const char* field, int index, const void* value) noexcept {
    // Counted for every such value, even when Keep already holds an earlier note.
    ++notVouched_;
    // Without a field the value is the array's own handle, so an index left in element_ must not
    // be printed with it.
    const uint64_t element = field != nullptr ? element_ : kNoElement;
    Keep(Note{Kind::NotAHandle, effect, parameter_, element, field, index,
              static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)), 0, 0, 0, nullptr});
}

void HostGuard::WrongElements(int32_t dimSize, std::size_t elementSize, const char* cluster,
                              int64_t blockSize) noexcept {
    // PlanArray asks for this note only when dimSize is above 0, so the cast to unsigned keeps its
    // value.
    Keep(Note{Kind::WrongElements, Effect::NoElement, parameter_, kNoElement, nullptr, -1,
              static_cast<uint64_t>(dimSize), elementSize, blockSize, 0, cluster});
}

void HostGuard::GrowthRefused(Effect effect, const char* field, int index, std::size_t size, int32_t error,
                              uint64_t written) noexcept {
    const uint64_t element = field != nullptr ? element_ : kNoElement;
    // The requested size travels in claimed and the manager's error in blockSize; Report has to
    // read them back the same way.
    Keep(Note{Kind::GrowthRefused, effect, parameter_, element, field, index, size, 0, error, written, nullptr});
}

void HostGuard::OtherTypeDefinition(const char* field, bool string, const void* value, const char* cluster) noexcept {
    // OfAnotherTypeDefinition calls AtElement just before this, so element_ names the element that
    // gave the array away.
    Keep(Note{string ? Kind::NumberOverString : Kind::HandleOverNumber, Effect::NoElement, parameter_, element_, field,
              -1, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value)), 0, 0, 0, cluster});
}

void HostGuard::BothTransports(uint32_t mask) noexcept {
    Keep(Note{Kind::BothTransports, Effect::Refused, parameter_, kNoElement, nullptr, -1, mask, 0, 0, 0, nullptr});
}

void HostGuard::Keep(const Note& note) noexcept {
    // The first change wins, and first_ holds nothing readable until this assignment. Raising
    // changes_ before the test would leave it unset when Report runs.
    if (changes_ == 0) {
        first_ = note;
    }
    ++changes_;
}

// The report is built by the trace's line and goes where the trace's lines
// go: the named file, else the debug output, whether the trace is on or
// not.
void HostGuard::Report() const noexcept {
    const Note& n = first_;
    TraceLine line;
    line.StartPlain();
    line.Text("Brisquel host guard: ").Text(exportName_).Text(" ").Text(n.parameter);
    // The place is built from the parts that exist: parameter p, element 3, field f and index 2
    // print as p[3].f[2], while an array's own block prints as p alone.
    if (n.element != kNoElement) {
        line.Text("[").Dec(n.element).Text("]");
    }
    if (n.fieldName != nullptr) {
        line.Text(".").Text(n.fieldName);
        if (n.fieldIndex >= 0) {
            line.Text("[").Dec(static_cast<uint64_t>(n.fieldIndex)).Text("]");
        }
    }
    line.Text(": ");
    // The kind decides what claimed and blockSize mean: claimed may be a length, a dimSize, an
    // address, a size or a mask, and blockSize may be an error. A new kind needs its own reading
    // here.
    switch (n.kind) {
    case Kind::NegativeSize:
        line.Text("the memory manager reports ").Signed(n.blockSize).Text(" bytes for the block");
        break;
    case Kind::NoRoom:
        // The cast is sound because negative sizes were sorted into NegativeSize before.
        line.Text("block of ").Dec(static_cast<uint64_t>(n.blockSize)).Text(" bytes has no room for the ");
        line.Text(n.fieldName == nullptr ? "count" : "length");
        break;
    case Kind::LengthBeyondBlock:
        // The 4 bytes are the length field in front of the text. The sum is taken in 64 bits, so
        // even a length of 4294967295 prints 4294967299 instead of wrapping.
        line.Text("length ").Dec(n.claimed).Text(" needs a block of ").Dec(n.claimed + 4);
        line.Text(" bytes, the block holds ").Dec(static_cast<uint64_t>(n.blockSize));
        break;
    case Kind::NotAHandle:
        line.Address(n.claimed).Text(" is no handle the memory manager knows");
        break;
    case Kind::WrongElements:
        // On a 64-bit host, a dimSize of 10 with 72-byte elements needs 8 + 10 x 72 = 728 bytes.
        line.Text("dimSize ").Dec(n.claimed).Text(" needs a block of ").Dec(kArrayElementsAt + n.claimed * n.unit);
        line.Text(" bytes for ").Dec(n.unit).Text("-byte ").Text(n.cluster).Text(" elements, the block holds ");
        line.Dec(static_cast<uint64_t>(n.blockSize)).Text(": the array is not of ").Text(n.cluster);
        line.Text(" (check the type definition)");
        break;
    case Kind::GrowthRefused:
        // Here blockSize is the manager's error; GrowString passes 0 when NewHandle gave no usable
        // handle.
        if (n.blockSize == 0) {
            line.Text("the memory manager made no handle of ").Dec(n.claimed).Text(" bytes");
        } else {
            line.Text("growing the block to ").Dec(n.claimed).Text(" bytes was refused (error ");
            line.Signed(n.blockSize).Text(")");
        }
        break;
    case Kind::HandleOverNumber:
    case Kind::NumberOverString:
        line.Address(n.claimed);
        line.Text(n.kind == Kind::HandleOverNumber ? " is a string handle where " : " is no handle, where ");
        line.Text(n.cluster);
        line.Text(n.kind == Kind::HandleOverNumber ? " keeps a number: "
                                                   : " keeps a String and another type definition a number: ");
        line.Text(n.element != kNoElement ? "the array is not of " : "the cluster is not of ").Text(n.cluster);
        line.Text(" (check the type definition)");
        break;
    case Kind::BothTransports:
        line.Hex(n.claimed).Text(" asks for GigE (0x1) and type-4 (0x4) devices, and no array of the New ");
        line.Text("layout holds both shapes");
        break;
    }
    line.Text("; ");
    switch (n.effect) {
    case Effect::ReadEmpty:
        line.Text("read as an empty text");
        break;
    case Effect::LeftAsItWas:
        line.Text("left as it was");
        break;
    case Effect::PaddingCut:
        line.Text("text written, zero bytes only up to the block's end");
        break;
    case Effect::NoElement:
        // A field without an element index means a lone cluster was being written back, not an
        // array.
        line.Text(n.element == kNoElement && n.fieldName != nullptr ? "nothing written back" : "no element written");
        break;
    case Effect::EmptyArray:
        line.Text("taken as an empty array");
        break;
    case Effect::Refused:
        line.Text("refused (0x80000004), count and array as they were: enumerate 0x1 and 0x4 apart, each into an ");
        line.Text("array of its own type definition");
        break;
    case Effect::ElementsWritten:
        line.Dec(n.written).Text(n.written == 1 ? " element written" : " elements written");
        break;
    }
    // The stored note is itself one of the changes, so 3 changes print as "and 2 more changes" and
    // 2 as "and 1 more change".
    if (changes_ > 1) {
        line.Text(" (and ").Dec(changes_ - 1);
        line.Text(changes_ > 2 ? " more changes in this call)" : " more change in this call)");
    }
    line.Close();
    WriteTraceLine(line.data(), line.size());
}

}  // namespace brisquel::host
