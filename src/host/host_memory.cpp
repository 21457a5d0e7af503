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
    // The host text ends at its length or at an embedded zero byte, as a
    // field's text does at its size.
    const char* text = reinterpret_cast<const char*>(TextOf(block));
    std::memcpy(field, text, FieldTextLength(text, length));
}

}  // namespace brisquel::host
