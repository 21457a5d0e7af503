// The host memory guard: one export call's view of the host's memory
// manager (memory_manager.h), and the record of what the rules in
// host_memory.h did with the host's numbers. Those rules are written out
// once, in host_memory.h; the guard only answers for the manager and keeps
// the report.
//
// A call in which the guard changed what was read or written, compared
// with what the host's numbers alone would have done (a length or count its
// block does not hold, a value that is no handle, an array of another type
// definition, a growth the manager refused), sends one line to the debug
// output after the call, naming the export, the parameter and element, what
// the host claimed and what the block is, and what was done instead: the
// node that is misconfigured. Statuses do not change.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/memory_manager.h"

namespace brisquel::host {

// Where a text sits in its cluster, for the report: the field's name, and
// its index when the field is one of a row of texts.
struct FieldName {
    const char* name;
    int index = -1;
};

// One export call's guard, on the export's stack. The memory manager is
// looked up once per call, here; what the guard changed is reported when it
// goes, after the call.
class HostGuard {
public:
    // NOLINTBEGIN(clang-analyzer-optin.cplusplus.UninitializedObject): first_ is set by the first change
    // cppcheck-suppress uninitMemberVar
    HostGuard(const char* exportName, const char* parameter) noexcept
        : blockSize_(MemoryManager()),
          check_(HandleCheck()),
          host_(blockSize_ == nullptr ? Host::Trusted
                : check_ == nullptr   ? Host::Measured
                : HostResizes()       ? Host::Resizing
                                      : Host::Checked),
          exportName_(exportName),
          parameter_(parameter) {}
    // NOLINTEND(clang-analyzer-optin.cplusplus.UninitializedObject)
    ~HostGuard() {
        if (changes_ != 0) {
            Report();
        }
    }
    HostGuard(const HostGuard&) = delete;
    HostGuard& operator=(const HostGuard&) = delete;

    // The call moves on to another of the export's parameters.
    void MoveTo(const char* parameter) noexcept {
        parameter_ = parameter;
        element_ = kNoElement;
    }
    // The array fill moves on to element i of the current parameter.
    void AtElement(uint64_t i) noexcept { element_ = i; }

    bool hasMemoryManager() const noexcept { return host_ != Host::Trusted; }
    // Whether the host resizes: its strings and arrays grow to what the
    // library lists.
    bool resizes() const noexcept { return host_ == Host::Resizing; }
    // Whether the host offers DSCheckHandle: values can be asked about.
    bool checksHandles() const noexcept { return host_ >= Host::Checked; }
    const char* exportName() const noexcept { return exportName_; }

    // What the rules did in this call, for its trace: texts that did not go
    // out because the host made too little room, texts that had no string
    // to go into, texts that did not come in because they were too long for
    // the library's field, the elements the last array fill wrote, what the
    // memory manager was asked to do, and the changes the guard made.
    void TextDidNotFit() noexcept { ++textsNotFit_; }
    void TextNotMade() noexcept { ++textsNotMade_; }
    void TextTooLong() noexcept { ++textsTooLong_; }
    void Filled(uint64_t elements) noexcept { filled_ = elements; }
    void Grown() noexcept { ++grown_; }
    void Made() noexcept { ++made_; }
    void Disposed() noexcept { ++disposed_; }
    uint32_t textsNotFit() const noexcept { return textsNotFit_; }
    uint32_t textsNotMade() const noexcept { return textsNotMade_; }
    uint32_t textsTooLong() const noexcept { return textsTooLong_; }
    uint64_t filled() const noexcept { return filled_; }
    uint32_t grown() const noexcept { return grown_; }
    uint32_t made() const noexcept { return made_; }
    uint32_t disposed() const noexcept { return disposed_; }
    uint32_t notVouched() const noexcept { return notVouched_; }
    uint32_t changes() const noexcept { return changes_; }

    // Whether the memory manager vouches for a value read from host memory
    // as a handle: always, when the host offers no check. Only a vouched
    // handle is read through or handed to the manager's other functions.
    bool Vouches(const void* handle) const noexcept { return host_ < Host::Checked || check_(handle) == 0; }

    // The bytes the block behind a handle holds, as the memory manager
    // answers (negative when it says so); only with a memory manager. The
    // handle is vouched for and its block is not null: the manager would
    // abort.
    int32_t BlockSize(const void* handle) const noexcept { return blockSize_(handle); }

    // What the guard changed, reported after the call. `claimed` is the
    // length or count field, or kUnread when the block had no room for it.
    static constexpr uint64_t kUnread = UINT64_MAX;
    enum class Effect : uint8_t { ReadEmpty, LeftAsItWas, PaddingCut, NoElement, EmptyArray, ElementsWritten, Refused };
    // Each names the text by its field's name and index (-1: not one of a
    // row), passed apart so that the rules build nothing for a report they
    // do not make. A length its block does not hold (or no room for the
    // length field, or a negative answer).
    [[gnu::cold]] void TextChanged(Effect effect, const char* field, int index, uint64_t claimed,
                                   int64_t blockSize) noexcept;
    // An array block without room for its count, or a negative answer.
    [[gnu::cold]] void ArrayUnread(int64_t blockSize) noexcept;
    // A value in a handle's place that the manager does not vouch for; a
    // null field names the array itself.
    [[gnu::cold]] void NotAHandle(Effect effect, const char* field, int index, const void* value) noexcept;
    // An array whose block holds fewer than dimSize elements of the cluster
    // the export writes: the VI's elements are not that cluster.
    [[gnu::cold]] void WrongElements(int32_t dimSize, std::size_t elementSize, const char* cluster,
                                     int64_t blockSize) noexcept;
    // An element that shows another type definition than `cluster`: a
    // handle the manager vouches for where `cluster` keeps the number
    // `field` (string false), or a value it does not vouch for where
    // `cluster` keeps the String `field` and another type definition a
    // number (string true). Nothing of the array is written.
    [[gnu::cold]] void OtherTypeDefinition(const char* field, bool string, const void* value,
                                           const char* cluster) noexcept;
    // A New enumeration's mask that asks for both transports, whose shapes
    // no one array holds: refused before the library is called.
    [[gnu::cold]] void BothTransports(uint32_t mask) noexcept;
    // The manager refused to grow a block to `size` bytes (`error`, or 0 for
    // a null handle back from DSNewHandle); for an array, `written` elements
    // still went in.
    [[gnu::cold]] void GrowthRefused(Effect effect, const char* field, int index, std::size_t size, int32_t error,
                                     uint64_t written) noexcept;

private:
    static constexpr uint64_t kNoElement = UINT64_MAX;
    // What the host offers, from none of the memory manager to all of it:
    // one byte that every rule tests.
    enum class Host : uint8_t { Trusted, Measured, Checked, Resizing };
    enum class Kind : uint8_t {
        LengthBeyondBlock,
        NoRoom,
        NegativeSize,
        NotAHandle,
        WrongElements,
        GrowthRefused,
        HandleOverNumber,
        NumberOverString,
        BothTransports
    };
    struct Note {
        Kind kind;
        Effect effect;
        const char* parameter;
        uint64_t element;
        const char* fieldName;  // null for an array's own block
        int fieldIndex;
        uint64_t claimed;     // length, dimSize, the value in a handle's place, or the size asked for
        std::size_t unit;     // element size of an array
        int64_t blockSize;    // or the manager's error
        uint64_t written;     // elements written despite a refusal
        const char* cluster;  // the array's element type
    };

    [[gnu::cold, gnu::noinline]] void Keep(const Note& note) noexcept;
    [[gnu::cold, gnu::noinline]] void Report() const noexcept;

    HandleSizeFunction blockSize_;
    CheckHandleFunction check_;
    Host host_;
    const char* exportName_;
    const char* parameter_;
    uint64_t element_ = kNoElement;
    uint32_t changes_ = 0;
    uint32_t textsNotFit_ = 0;
    uint32_t textsNotMade_ = 0;
    uint32_t textsTooLong_ = 0;
    uint32_t grown_ = 0;
    uint32_t made_ = 0;
    uint32_t disposed_ = 0;
    uint32_t notVouched_ = 0;
    uint64_t filled_ = 0;
    // Set by the first change and read only once changes_ is not 0: left
    // unset, so that a call the guard does not change pays nothing for it.
    // cppcheck-suppress uninitMemberVar
    Note first_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

}  // namespace brisquel::host
