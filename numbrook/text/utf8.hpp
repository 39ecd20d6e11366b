// Decoding UTF-8: the one decoder that the number readers, the JSON reader and
// writer and the column counting share.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace numbrook {

// The well-formed UTF-8 sequence at text[i]: its length (1 to 4) with its code point in cp.
// 0 when the bytes there are not one (overlong forms, surrogates and values above U+10FFFF
// included, or a sequence cut by the end of the text); bad is then the length of the
// maximal ill-formed part (at least 1), as the Unicode standard counts it for replacement.
std::size_t utf8_decode(std::string_view text, std::size_t i, char32_t& cp, std::size_t& bad);
// True when the whole text is well-formed UTF-8.
bool valid_utf8(std::string_view text);
// Number of characters, counting each ill-formed part as one.
std::size_t utf8_length(std::string_view text);
// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value beyond U+10FFFF).
void utf8_append(std::string& out, char32_t cp);

}  // namespace numbrook
