/*
 * Decodes one UTF-8 sequence. The lead byte sets the length and the first payload bits, and each
 * continuation byte adds six more. A result that a shorter form could hold, that lies past
 * U+10FFFF, or that is a surrogate gives 0. at must lie inside text.
 */
#include "model/Utf8.h"

#include <cstdint>

namespace quenlar {

std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &c) {
    const auto lead = static_cast<uint8_t>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        length = 1;
        c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
    }
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

} // namespace quenlar
