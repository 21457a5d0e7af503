#include "host/host_memory.h"

namespace brisquel::host {
namespace {

constexpr std::size_t kLengthBytes = offsetof(HostStringBlock, str);

// The guard's reading of a string block: the length field, once the block
// is known to hold it (kUnread otherwise), and the bytes after it.
struct GuardedString {
    uint64_t length;
    std::size_t textRoom;
    std::size_t blockSize;
};

GuardedString Measure(HostString hString, const HostStringBlock* block, const HostGuard& guard) {
    const std::size_t blockSize = guard.BlockSize(hString);
    if (blockSize < kLengthBytes) {
        return {HostGuard::kUnread, 0, blockSize};
    }
    return {block->cnt, blockSize - kLengthBytes, blockSize};
}

}  // namespace

void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const uint32_t length = block->cnt;
    if (length >= fieldSize) {
        return;  // never cut to fit: the library gets an empty field
    }
    // The host text ends at its length or at an embedded zero byte, as a
    // field's text does at its size.
    const char* text = reinterpret_cast<const char*>(TextOf(block));
    std::memcpy(field, text, FieldTextLength(text, length));
}

void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize, HostGuard& guard, FieldName name) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const GuardedString host = Measure(hString, block, guard);
    if (host.length == HostGuard::kUnread) {
        guard.TextSkipped(true, name, host.length, host.blockSize);
        return;
    }
    if (host.length >= fieldSize) {
        return;  // too long for the field, as without the guard
    }
    if (host.length > host.textRoom) {
        guard.TextSkipped(true, name, host.length, host.blockSize);
        return;
    }
    const char* text = reinterpret_cast<const char*>(TextOf(block));
    std::memcpy(field, text, FieldTextLength(text, static_cast<std::size_t>(host.length)));
}

void CopyToHostString(const char* field, std::size_t fieldSize, HostString hString, HostGuard& guard, FieldName name) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const GuardedString host = Measure(hString, block, guard);
    if (host.length == HostGuard::kUnread) {
        guard.TextSkipped(false, name, host.length, host.blockSize);
        return;
    }
    const std::size_t textLength = FieldTextLength(field, fieldSize);
    if (host.length < textLength) {
        return;  // too little room, as without the guard
    }
    if (host.length > host.textRoom) {
        guard.TextSkipped(false, name, host.length, host.blockSize);
        return;
    }
    WriteHostText(block, field, textLength, static_cast<uint32_t>(host.length));
}

}  // namespace brisquel::host
