/*
 * Converts text between UTF-16 and UTF-8. utf16ToUtf8 pairs surrogates itself and encodes each
 * code point with appendUtf8. utf8ToUtf16 and isValidUtf8 both walk the bytes with decodeUtf8,
 * which gives the length of the sequence at an offset, or 0 when nothing decodes there. Anything
 * that does not decode becomes one U+FFFD for each unpaired surrogate unit or each rejected byte.
 */
#include "keymap/Utf16.h"

#include "model/Utf8.h"

#include <cstdint>

namespace quenlar {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Picks the 1-4 byte form by the code point's range; e.g. U+00E9 is below 0x800, so it gives
// 0xC0|0x03 = 0xC3 and then 0x80|0x29 = 0xA9.
void appendUtf8(std::string &out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// From 0x10000 up, the code point is split into a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
// giving 0xD800+0x3D = 0xD83D and then 0xDC00+0x200 = 0xDE00.
void appendUtf16(std::u16string &out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

} // namespace

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Reserves one byte per UTF-16 unit, the smallest possible result; longer encodings let the
    // string grow.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        // A high surrogate counts only when a low one follows it; the pair is combined into one
        // code point and i skips the low unit.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text, i, c);
        // On a rejected byte, one U+FFFD is written and decoding resumes at the very next byte
        // rather than past a whole sequence.
        if (length == 0) {
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        appendUtf16(out, c);
        i += length;
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const std::size_t length = decodeUtf8(text, i, c);
        // Stops at the first rejected byte; an empty string is valid.
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

} // namespace quenlar
