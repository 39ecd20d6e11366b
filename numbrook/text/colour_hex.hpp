// Colours as the profile stores them ("{R};{G};{B}") and as the account screens show them
// (six hexadecimal digits).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace numbrook {

// Red, green and blue, each 0..255.
using Rgb = std::array<int, 3>;

// "{R};{G};{B}": three runs of 1 to 3 ASCII digits, each 0..255, joined by ";"; else nullopt.
std::optional<Rgb> parse_rgb(std::string_view text);
// "{R};{G};{B}" to six lower-case hexadecimal digits (255;128;0 gives ff8000); nullopt when
// the text is not such a colour.
std::optional<std::string> rgb_to_hex(std::string_view rgbnum);
// Six hexadecimal digits (either case) to "{R};{G};{B}" (ff8000 gives 255;128;0); nullopt
// for any other text.
std::optional<std::string> hex_to_rgb(std::string_view hexnum);

}  // namespace numbrook
