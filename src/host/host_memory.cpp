#include "host/host_memory.h"

namespace brisquel::host {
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

}  // namespace brisquel::host
