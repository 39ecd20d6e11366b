// Colours between "{R};{G};{B}" and six hexadecimal digits.
#include "numbrook/text/colour_hex.hpp"

#include <gtest/gtest.h>

namespace numbrook {
namespace {

TEST(ColourHex, RgbToHex) {
    const std::pair<const char*, const char*> cases[] = {
        {"255;128;0", "ff8000"}, {"0;0;0", "000000"},    {"255;255;255", "ffffff"},
        {"1;10;16", "010a10"},   {"007;08;9", "070809"},
    };
    for (const auto& [rgb, hex] : cases) EXPECT_EQ(rgb_to_hex(rgb), hex) << rgb;
    for (const char* bad : {"", "256;0;0", "1;2", "1;2;3;4", "1;;3", " 1;2;3", "1;2;3 ", "-1;2;3",
                            "0001;2;3", "a;b;c", "1,2,3"})
        EXPECT_EQ(rgb_to_hex(bad), std::nullopt) << bad;
}

TEST(ColourHex, HexToRgb) {
    const std::pair<const char*, const char*> cases[] = {
        {"ff8000", "255;128;0"},
        {"FF8000", "255;128;0"},
        {"000000", "0;0;0"},
        {"0a0B10", "10;11;16"},
    };
    for (const auto& [hex, rgb] : cases) EXPECT_EQ(hex_to_rgb(hex), rgb) << hex;
    for (const char* bad : {"", "fff", "ff800", "ff80000", "gg0000", "+f+f+f", " fff00", "0x1234"})
        EXPECT_EQ(hex_to_rgb(bad), std::nullopt) << bad;
}

TEST(ColourHex, EveryColourGoesBothWays) {
    for (int v = 0; v <= 255; ++v) {
        const std::string rgb =
            std::to_string(v) + ";" + std::to_string(255 - v) + ";" + std::to_string(v / 2);
        const std::optional<std::string> hex = rgb_to_hex(rgb);
        ASSERT_TRUE(hex) << rgb;
        EXPECT_EQ(hex_to_rgb(*hex), rgb);
    }
}

}  // namespace
}  // namespace numbrook
