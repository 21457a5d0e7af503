// The host memory guard. A VI can hand Brisquel numbers that its blocks do
// not hold (a string whose length outgrew its block, an array whose count
// claims more elements than were allocated), and a string re-used from an
// earlier call keeps a length shorter than its block. LabVIEW's memory
// manager knows every block's real size (memory_manager.h); the guard asks
// it, and the rules in host_memory.h hold the host's numbers to the
// answers:
//
// - array: the count used is the smaller of dimSize and
//   (block size - 8) / element size; a block of less than 8 bytes holds no
//   element and its count is not read;
// - outbound text: the block is the room. The text goes out when the block
//   holds 4 + its bytes, whatever the length field says; zero bytes follow
//   up to the old length or the block's end, whichever comes first;
// - inbound text: read only when the block holds 4 + its length bytes;
//   otherwise the field stays empty, as for a text too long for it;
// - a string block of less than 4 bytes: its length is not read; inbound it
//   is an empty text, outbound it is left untouched;
// - a negative answer: nothing of that block is used.
//
// Without a memory manager the room of every block is unbounded and the
// host's numbers stand as they are. Statuses do not change. A call in which
// the guard changed what was read or written, compared with what the host's
// numbers alone would have done, sends one line to the debug output after
// the call, naming the export, the parameter and element, the size the host
// claimed and the block's real size: the node that is misconfigured.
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
        : blockSize_(MemoryManager()), exportName_(exportName), parameter_(parameter) {}
    // NOLINTEND(clang-analyzer-optin.cplusplus.UninitializedObject)
    ~HostGuard() {
        if (changes_ != 0) {
            Report();
        }
    }
    HostGuard(const HostGuard&) = delete;
    HostGuard& operator=(const HostGuard&) = delete;

    // The call moves on to another of the export's parameters.
    void Enter(const char* parameter) noexcept {
        parameter_ = parameter;
        element_ = kNoElement;
    }
    // The array fill moves on to element i of the current parameter.
    void AtElement(uint64_t i) noexcept { element_ = i; }

    bool hasMemoryManager() const noexcept { return blockSize_ != nullptr; }
    const char* exportName() const noexcept { return exportName_; }

    // What the rules did in this call, for its trace: texts that did not go
    // out because the host made too little room, texts that did not come in
    // because they were too long for the library's field, the elements the
    // last array fill wrote, and the changes the guard made.
    void TextDidNotFit() noexcept { ++textsNotFit_; }
    void TextTooLong() noexcept { ++textsTooLong_; }
    void Filled(uint64_t elements) noexcept { filled_ = elements; }
    uint32_t textsNotFit() const noexcept { return textsNotFit_; }
    uint32_t textsTooLong() const noexcept { return textsTooLong_; }
    uint64_t filled() const noexcept { return filled_; }
    uint32_t changes() const noexcept { return changes_; }

    // The bytes the block behind a handle holds, as the memory manager
    // answers (negative when it says so); only with a memory manager. The
    // handle and the block it points to are never null: the manager would
    // abort.
    int32_t BlockSize(const void* handle) const noexcept { return blockSize_(handle); }

    // What the guard changed, reported after the call. `claimed` is the
    // length or count field, or kUnread when the block had no room for it.
    static constexpr uint64_t kUnread = UINT64_MAX;
    enum class Effect : uint8_t { ReadEmpty, LeftAsItWas, PaddingCut, ElementsCut };
    [[gnu::cold]] void TextChanged(Effect effect, FieldName field, uint64_t claimed, int64_t blockSize) noexcept;
    [[gnu::cold]] void CapacityCut(uint64_t claimed, std::size_t elementSize, int64_t blockSize) noexcept;

private:
    static constexpr uint64_t kNoElement = UINT64_MAX;
    struct Note {
        Effect effect;
        const char* parameter;
        uint64_t element;
        const char* fieldName;  // null for an array's own count
        int fieldIndex;
        uint64_t claimed;
        std::size_t unit;  // element size of an array
        int64_t blockSize;
    };

    [[gnu::cold, gnu::noinline]] void Keep(const Note& note) noexcept;
    [[gnu::cold, gnu::noinline]] void Report() const noexcept;

    HandleSizeFunction blockSize_;
    const char* exportName_;
    const char* parameter_;
    uint64_t element_ = kNoElement;
    uint32_t changes_ = 0;
    uint32_t textsNotFit_ = 0;
    uint32_t textsTooLong_ = 0;
    uint64_t filled_ = 0;
    // Set by the first change and read only once changes_ is not 0: left
    // unset, so that a call the guard does not change pays nothing for it.
    // cppcheck-suppress uninitMemberVar
    Note first_;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

}  // namespace brisquel::host
