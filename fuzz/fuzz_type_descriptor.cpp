// The type-definition check over any descriptor: the first byte picks the
// type definition, the rest are the I16 words, in a block of exactly their
// size (the address sanitizer sees a read past them). The check must come
// back with a line of 1 to 255 bytes, and a descriptor's verdict must not
// change with words after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "typedef/type_check.h"

using brisquel::typedefs::CheckTypeDefinition;
using brisquel::typedefs::kTypeLayouts;
using brisquel::typedefs::MessageLine;
using brisquel::typedefs::Verdict;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const char* name = kTypeLayouts[data[0] % kTypeLayouts.size()].name;
    const std::size_t count = (size - 1) / 2;
    std::vector<int16_t> words(count);
    if (count != 0) {
        std::memcpy(words.data(), data + 1, count * 2);
    }
    MessageLine message;
    const Verdict verdict =
        CheckTypeDefinition(name, count != 0 ? words.data() : nullptr, static_cast<int32_t>(count), message);
    if (message.size() == 0 || message.size() > 255 || std::strlen(message.text()) != message.size()) {
        std::abort();
    }
    if (verdict == Verdict::Match) {
        std::vector<int16_t> longer(words);
        longer.insert(longer.end(), {-1, 0x50, 0x7FFF});
        MessageLine again;
        if (CheckTypeDefinition(name, longer.data(), static_cast<int32_t>(longer.size()), again) != Verdict::Match ||
            std::strcmp(again.text(), message.text()) != 0) {
            std::abort();
        }
    }
    return 0;
}
