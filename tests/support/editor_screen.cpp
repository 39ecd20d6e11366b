#include "support/editor_screen.hpp"

#include <algorithm>
#include <array>

namespace numbrook::testing {

namespace {

int hex_pair(std::string_view hex, std::size_t at) {
    return std::stoi(std::string(hex.substr(at, 2)), nullptr, 16);
}

std::string rgb(const std::array<int, 3>& c) {
    return std::to_string(c[0]) + ";" + std::to_string(c[1]) + ";" + std::to_string(c[2]);
}

}  // namespace

std::string editor_drawing(std::string_view hex, int row, int step) {
    const std::array<int, 3> c = {hex_pair(hex, 0), hex_pair(hex, 2), hex_pair(hex, 4)};
    const std::array<std::string, 3> letter = {
        "\x1b[38;2;255;0;0mR\x1b[0m", "\x1b[38;2;0;255;0mG\x1b[0m", "\x1b[38;2;0;0;255mB\x1b[0m"};
    std::string s = "\x1b[?25l\nColor Editor\n" + std::string(43, '=') + "\n";
    for (std::size_t ch = 0; ch < 3; ++ch) {
        const int marker = std::max(0, (c[ch] + 4) / 8 - 1);
        std::string marks(32, ' ');
        marks[static_cast<std::size_t>(marker)] = 'v';
        s += "   " + marks + "\n";
        s += static_cast<int>(ch) == row ? "-> " : "   ";
        for (int i = 0; i < 32; ++i) {
            std::array<int, 3> cell = c;
            cell[ch] = 8 * i;
            s += "\x1b[48;2;" + rgb(cell) + "m" + (i == marker ? "|" : " ") + "\x1b[0m";
        }
        std::string value = std::to_string(c[ch]);
        value.resize(3, ' ');
        s += " " + letter[ch] + " " + value + " | " + std::string(hex.substr(2 * ch, 2)) + "  \n";
    }
    s += "\x1b[?25h\n\xc2\xb1 " + std::to_string(step) + "  \n";
    s += "#" + std::string(hex) + "  \x1b[38;2;" + rgb(c) + "m#######\x1b[0m \x1b[48;2;" + rgb(c) +
         "m       \x1b[0m\n";
    s += "(u) - Use Color | (#) - HEX Color Input\n(x) - Exit\n\n" + std::string(43, '=') + "\n";
    return s;
}

}  // namespace numbrook::testing
