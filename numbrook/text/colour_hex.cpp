/*
 * Converts colours between decimal triples and hexadecimal digits; malformed text yields nullopt,
 * never a partial colour, and rgb_to_hex leaves all checking to parse_rgb.
 */
#include "numbrook/text/colour_hex.hpp"

namespace numbrook {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<Rgb> parse_rgb(std::string_view text) {
    Rgb rgb{};
    std::size_t i = 0;
    for (std::size_t part = 0; part < 3; ++part) {
        if (part > 0) {
            if (i == text.size() || text[i] != ';') return std::nullopt;
            ++i;
        }
        int value = 0, digits = 0;
        // Stopping at a fourth digit is enough to refuse the run below and keeps value at most
        // 9999, so a long run cannot overflow int.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 4) {
            value = value * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0 || digits > 3 || value > 255) return std::nullopt;
        rgb[part] = value;
    }
    if (i != text.size()) return std::nullopt;
    return rgb;
}

std::optional<std::string> rgb_to_hex(std::string_view rgbnum) {
    static constexpr char digits[] = "0123456789abcdef";
    const std::optional<Rgb> rgb = parse_rgb(rgbnum);
    if (!rgb) return std::nullopt;
    std::string hex;
    for (int v : *rgb) {
        // parse_rgb caps v at 255, so v / 16 stays inside the table; 128 gives 8 and 0.
        hex += digits[v / 16];
        hex += digits[v % 16];
    }
    return hex;
}

std::optional<std::string> hex_to_rgb(std::string_view hexnum) {
    if (hexnum.size() != 6) return std::nullopt;
    std::string rgb;
    for (std::size_t i = 0; i < 6; i += 2) {
        const int hi = hex_digit(hexnum[i]), lo = hex_digit(hexnum[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        if (i > 0) rgb += ';';
        // ff gives 15 * 16 + 15 = 255; 0a gives 10, without a leading zero.
        rgb += std::to_string(hi * 16 + lo);
    }
    return rgb;
}

}  // namespace numbrook
