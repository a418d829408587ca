#pragma once
// Reading UTF-8 one character at a time, strictly: text from outside the program (a path given
// on a command line, a name another program wrote) is checked with this before it is stored or
// shown.

#include <cstddef>
#include <string_view>

namespace quenlar {

// The character whose UTF-8 sequence starts at text[at] into c, and the sequence's length; 0 for
// a byte that starts no valid sequence (a stray continuation byte, a sequence cut short, an
// overlong form, a surrogate, a value beyond the Unicode range).
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t &c);

} // namespace quenlar
