// The host memory guard. A LabVIEW VI cannot always make a handle's numbers
// true: an array's count is 32 bits followed by four alignment bytes that
// read as the upper half of the capacity, and a string re-used from an
// earlier call keeps a length its block no longer holds. When the host's
// memory manager is there (memory_manager.h), the rules hold those numbers
// to the block's real size and skip what would run past it:
//
// - array: the capacity used is the smaller of the count field and
//   (block size - 8) / element size; a block of less than 8 bytes has
//   capacity 0 and its count is not read;
// - outbound text: written only when the block also holds 4 + the current
//   length bytes; otherwise the string stays as it was, length and bytes;
// - inbound text: read only when the block holds 4 + its length bytes;
//   otherwise the field stays empty, as for a text too long for it;
// - a string block of less than 4 bytes: its length is not read; inbound it
//   is an empty text, outbound it is left untouched.
//
// Statuses do not change. A call in which the guard changed what was read
// or written sends one line to the debug output, after the call, naming the
// export, the parameter and element, the size the host claimed and the
// block's real size: the node that is misconfigured.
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

// The guard of a call in a process without a memory manager: the host's
// numbers are used as they stand. The rules given it are the rules as they
// were before there was a guard, at the same cost.
struct Unguarded {};

// One export call's guard, on the export's stack. The memory manager is
// asked for once per call, here, so that the rules test a local per text.
// The conversions take a HostGuard* (engaged(): null without a memory
// manager) and choose between the guarded rules and the unguarded ones once
// per cluster or list, not per text; without a memory manager the guard
// costs the look-up's test and nothing else. What it changed is reported
// when it goes, after the call.
class HostGuard {
public:
    // Without a memory manager only blockSize_ is set: the rest is read only
    // when it is not null, and setting it would cost every unguarded call.
    // NOLINTBEGIN(clang-analyzer-optin.cplusplus.UninitializedObject)
    // cppcheck-suppress uninitMemberVar
    HostGuard(const char* exportName, const char* parameter) noexcept : blockSize_(MemoryManager()) {
        if (blockSize_ != nullptr) {
            exportName_ = exportName;
            parameter_ = parameter;
            element_ = kNoElement;
            changes_ = 0;
        }
    }
    // NOLINTEND(clang-analyzer-optin.cplusplus.UninitializedObject)
    ~HostGuard() {
        if (blockSize_ != nullptr && changes_ != 0) {
            Report();
        }
    }
    HostGuard(const HostGuard&) = delete;
    HostGuard& operator=(const HostGuard&) = delete;

    // This guard when the process has a memory manager, otherwise null.
    HostGuard* engaged() noexcept { return blockSize_ != nullptr ? this : nullptr; }

    // The call moves on to another of the export's parameters.
    void Enter(const char* parameter) noexcept {
        parameter_ = parameter;
        element_ = kNoElement;
    }
    // The array fill moves on to element i of the current parameter.
    void AtElement(uint64_t i) noexcept { element_ = i; }

    // The real size of the block behind a handle that is not null.
    std::size_t BlockSize(const void* handle) const { return blockSize_(handle); }

    // What the guard changed. `length` of a text is kUnread when the block
    // is too small to hold the length field itself, `count` of an array
    // likewise.
    static constexpr uint64_t kUnread = UINT64_MAX;
    void TextSkipped(bool inbound, FieldName field, uint64_t length, std::size_t blockSize) noexcept;
    void CapacityCut(uint64_t count, std::size_t elementSize, std::size_t blockSize) noexcept;

private:
    static constexpr uint64_t kNoElement = UINT64_MAX;
    enum class Kind : uint8_t { Inbound, Outbound, Array };
    struct Note {
        Kind kind;
        const char* parameter;
        uint64_t element;
        const char* fieldName;  // null for an array's own count
        int fieldIndex;
        uint64_t claimed;  // the length or count field, or kUnread
        std::size_t unit;  // element size of an array
        std::size_t blockSize;
    };

    void Keep(const Note& note) noexcept;
    void Report() const noexcept;

    // Read only when blockSize_ is not null, first_ only once changes_ is
    // not 0.
    HandleSizeFunction blockSize_;
    const char* exportName_;
    const char* parameter_;
    uint64_t element_;
    uint32_t changes_;
    Note first_;
};

// Runs the guarded form of a conversion out of line, so that the unguarded
// form beside it keeps the code and registers it had before there was a
// guard.
template <typename Convert>
[[gnu::noinline]] auto OutOfLine(Convert convert) {
    return convert();
}

}  // namespace brisquel::host
