/*
 * Turns UTF-8 bytes into code points and back. Validation and counting both rest on utf8_decode
 * and move on by the length it returns. At a 0, valid_utf8 gives up, while utf8_length steps over
 * the bad bytes and goes on.
 */
#include "numbrook/text/utf8.hpp"

namespace numbrook {

// i must be below text.size(), since the first byte is read unchecked. bad is set only when 0 is
// returned, and cp may then hold a half-built value.
std::size_t utf8_decode(std::string_view text, std::size_t i, char32_t& cp, std::size_t& bad) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    std::size_t len;
    // The range allowed for the next byte. Some lead bytes narrow it for the second byte only, so
    // the loop widens it again after each byte it takes.
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0Fu;
        if (c == 0xE0) lo = 0xA0;  // no overlong forms
        if (c == 0xED) hi = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07u;
        if (c == 0xF0) lo = 0x90;  // no overlong forms
        if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    for (std::size_t k = 1; k < len; ++k) {
        if (i + k >= text.size()) {
            bad = k;
            return 0;
        }
        const unsigned char t = b(i + k);
        if (t < lo || t > hi) {
            // The byte that did not fit stays outside the bad part and is decoded afresh: E2 82 41
            // gives bad = 2, then "A".
            bad = k;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
        // Each further byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (t & 0x3Fu);
    }
    return len;
}

bool valid_utf8(std::string_view text) {
    char32_t cp;
    std::size_t bad;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_decode(text, i, cp, bad);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    char32_t cp;
    for (std::size_t i = 0; i < text.size(); ++count) {
        std::size_t bad = 0;
        const std::size_t n = utf8_decode(text, i, cp, bad);
        i += n != 0 ? n : bad;
    }
    return count;
}

void utf8_append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace numbrook
