#include "host/host_memory.h"

namespace brisquel::host {
namespace {

// The block behind a string handle, or null when the host passed none.
HostStringBlock* BlockOf(HostString hString) {
    return hString != nullptr ? *hString : nullptr;
}

unsigned char* TextOf(HostStringBlock* block) {
    return reinterpret_cast<unsigned char*>(block) + offsetof(HostStringBlock, str);
}

}  // namespace

std::size_t FieldTextLength(const char* field, std::size_t fieldSize) {
    const void* nul = std::memchr(field, 0, fieldSize);
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : fieldSize;
}

void CopyFromHostString(HostString hString, char* field, std::size_t fieldSize) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const uint32_t length = block->cnt;
    if (length >= fieldSize) {
        return;  // never cut to fit: the library gets an empty field
    }
    const unsigned char* text = TextOf(block);
    const void* nul = std::memchr(text, 0, length);
    const std::size_t carried =
        nul != nullptr ? static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - text) : length;
    std::memcpy(field, text, carried);
}

void CopyToHostString(const char* field, std::size_t fieldSize, HostString hString) {
    HostStringBlock* block = BlockOf(hString);
    if (block == nullptr) {
        return;
    }
    const std::size_t textLength = FieldTextLength(field, fieldSize);
    const uint32_t hostLength = block->cnt;
    if (hostLength < textLength) {
        return;  // the host made too little room: its string stays as it was
    }
    unsigned char* text = TextOf(block);
    std::memcpy(text, field, textLength);
    std::memset(text + textLength, 0, hostLength - textLength);
    block->cnt = static_cast<uint32_t>(textLength);
}

}  // namespace brisquel::host
