#include "host/host_memory.h"

namespace brisquel::host {

void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize, HostGuard& guard, FieldName name) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const int64_t blockSize = guard.Room(hString);
    if (blockSize < kLengthBytes) {
        guard.TextChanged(HostGuard::Effect::ReadEmpty, name, HostGuard::kUnread, blockSize);
        return;
    }
    const uint32_t length = LengthOf(block);
    if (length >= fieldSize) {
        return;  // never cut to fit: the library gets an empty field
    }
    if (length > static_cast<uint64_t>(blockSize - kLengthBytes)) {
        guard.TextChanged(HostGuard::Effect::ReadEmpty, name, length, blockSize);
        return;
    }
    // The host text ends at its length or at an embedded zero byte, as a
    // field's text does at its size.
    const char* text = reinterpret_cast<const char*>(TextOf(block));
    std::memcpy(field, text, FieldTextLength(text, length));
}

}  // namespace brisquel::host
