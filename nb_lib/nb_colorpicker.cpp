#include "nb_lib/nb_colorpicker.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace nb_lib::nb_colorpicker {

namespace {

constexpr std::string_view rule = "===========================================";
constexpr int cells = 32;  // cell i of a bar stands for the value 8 * i

struct Rgb {
    std::array<int, 3> v{};  // red, green, blue
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The channels of the first six characters, or nullopt when they are not six hex digits.
std::optional<Rgb> read_hex6(std::string_view text) {
    if (text.size() < 6) return std::nullopt;
    Rgb c;
    for (std::size_t i = 0; i < 3; ++i) {
        const int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        c.v[i] = hi * 16 + lo;
    }
    return c;
}

// A typed colour: six hex digits, with or without the "#" the editor shows before them;
// anything after them is ignored.
std::optional<Rgb> read_typed_hex(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return read_hex6(text);
}

// The channels as read at every drawing; a colour that is not six hex digits reads as black.
Rgb channels(std::string_view hex) {
    return read_hex6(hex).value_or(Rgb{});
}

// The two characters of a channel as they stand in the colour text.
std::string_view digits_of(std::string_view hex, std::size_t channel) {
    const std::size_t at = 2 * channel;
    return at < hex.size() ? hex.substr(at, 2) : std::string_view{};
}

std::string rgb_text(int r, int g, int b) {
    return std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b);
}

std::string rgb_text(const Rgb& c) {
    return rgb_text(c.v[0], c.v[1], c.v[2]);
}

// Marker cell of a channel value: find_min over c - 8 * (i + 1) for the 32 cells.
std::size_t marker_cell(int value) {
    std::vector<long> diffs(cells);
    for (int i = 0; i < cells; ++i) diffs[static_cast<std::size_t>(i)] = value - 8L * (i + 1);
    return find_min(diffs);
}

// A ColorSpec's sequence body after "38;" or "48;", or "" when it is not one.
std::string colour_sequence(std::string_view colour) {
    auto tail_ok = [](std::string_view t) {
        return !t.empty() && std::all_of(t.begin(), t.end(),
                                         [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
    };
    if (colour.substr(0, 4) == "rgb " && tail_ok(colour.substr(4)))
        return "2;" + std::string(colour.substr(4));
    if (colour.substr(0, 4) == "256 " && tail_ok(colour.substr(4)))
        return "5;" + std::string(colour.substr(4));
    return {};
}

// A typed line as it may be shown again: control characters become "?".
std::string printable(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return s;
}

void draw(LineIo& io, std::string_view hex, int row, int step) {
    static constexpr std::array<std::string_view, 3> letters = {"R", "G", "B"};
    static constexpr std::array<std::string_view, 3> pure = {"rgb 255;0;0", "rgb 0;255;0",
                                                             "rgb 0;0;255"};
    const Rgb c = channels(hex);
    std::string s = "\x1b[?25l";
    s += "\nColor Editor\n";
    s += rule;
    s += '\n';
    for (std::size_t ch = 0; ch < 3; ++ch) {
        const std::size_t marker = marker_cell(c.v[ch]);
        std::string markers(cells, ' ');
        markers[marker] = 'v';
        s += "   " + markers + "\n";
        s += static_cast<int>(ch) == row ? "->" : "  ";
        s += ' ';
        for (int i = 0; i < cells; ++i) {
            Rgb cell = c;
            cell.v[ch] = 8 * i;
            s += "\x1b[48;2;" + rgb_text(cell) + "m";
            s += static_cast<std::size_t>(i) == marker ? '|' : ' ';
            s += "\x1b[0m";
        }
        s += ' ';
        s += col(letters[ch], pure[ch]);
        s += ' ';
        s += spacer(std::to_string(c.v[ch]), 3);
        s += " | ";
        s += digits_of(hex, ch);
        s += "  \n";
    }
    s += "\x1b[?25h";
    s += "\n\xc2\xb1 " + std::to_string(step) + "  \n";
    const std::string swatch = "rgb " + rgb_text(c);
    s += "#" + std::string(hex.substr(0, 6)) + "  " + col("#######", swatch) + " " +
         col("       ", {}, swatch) + "\n";
    s += "(u) - Use Color | (#) - HEX Color Input\n";
    s += "(x) - Exit\n";
    s += "\n";
    s += rule;
    s += '\n';
    io.write(s);
}

// The editor's state between two events.
struct Editing {
    std::string entry;    // the colour it was called with
    std::string current;  // the colour as edited
    int row = 0;          // 0 red, 1 green, 2 blue
    int step = 8;
    // A refused hexadecimal answer, shown under the next drawing: the screen is cleared
    // right after the answer is read.
    std::string notice;
};

// What acting on one event ended with.
enum class Outcome {
    Editing,
    Asked,  // a hexadecimal answer was read: drawn before going on
    Accepted,
    Left,
    Ended,
};

// Acts on the keys held right after an event.
Outcome act(Editing& e, KeyEvents& keys, LineIo& io) {
    auto is_held = [&](Key a, Key b, bool shift = false) {
        return keys.held(a, shift) || keys.held(b, shift);
    };
    Rgb c = channels(e.current);
    if (is_held(Key::S, Key::Down) && e.row != 2) ++e.row;
    if (is_held(Key::W, Key::Up) && e.row != 0) --e.row;
    int& value = c.v[static_cast<std::size_t>(e.row)];
    if (is_held(Key::D, Key::Right, true)) {
        if (e.step != 16) e.step *= 2;
    } else if (is_held(Key::A, Key::Left, true)) {
        if (e.step != 1) e.step /= 2;
    } else if (is_held(Key::A, Key::Left)) {
        value = std::max(0, value - e.step);
    } else if (is_held(Key::D, Key::Right)) {
        value = std::min(255, value + e.step);
    }
    const bool ask = is_held(Key::Hash, Key::Three);
    if (ask) {
        keys.send_escape();
        io.write("Insert HEX Color Code : ");
        const std::optional<std::string> answer = io.read_line();
        if (!answer) return Outcome::Ended;
        if (const std::optional<Rgb> typed = read_typed_hex(*answer))
            c = *typed;
        else
            e.notice = "[Error] Not a colour: " + printable(*answer) +
                       "; type six hex digits, as ff8800 or #ff8800\n";
        clear_screen(io);
    }
    e.current = rgb_to_hex(rgb_text(c));
    if (is_held(Key::Space, Key::U)) return Outcome::Accepted;
    if (is_held(Key::Escape, Key::X)) return Outcome::Left;
    return ask ? Outcome::Asked : Outcome::Editing;
}

}  // namespace

std::optional<std::string> color_editor(std::string_view hexnum, KeyEvents& keys, LineIo& io) {
    std::string why;
    if (!keys.ready(&why)) {
        io.write("[Error] Cannot read keys: " + why + "; the colour is kept\n");
        return std::string(hexnum);
    }
    // Whatever ends the editor, the terminal is left for line input.
    struct LeaveOnThrow {
        KeyEvents& keys;
        bool armed = true;
        ~LeaveOnThrow() {
            if (armed) keys.send_escape();
        }
    } guard{keys};

    constexpr std::string_view from_the_top = "\x1b[H\x1b[J";
    io.write(from_the_top);
    Editing e;
    e.entry = e.current = std::string(hexnum);
    for (;;) {
        draw(io, e.current, e.row, e.step);
        io.write(e.notice);
        e.notice.clear();
        io.flush();
        // Every event there already is acted on before the next drawing.
        bool redraw = false;
        Outcome outcome = Outcome::Editing;
        do {
            const Waited waited = keys.wait();
            if (waited == Waited::Redraw) {
                redraw = true;
                break;
            }
            outcome = waited == Waited::Ended ? Outcome::Ended : act(e, keys, io);
            if (outcome == Outcome::Ended) {
                guard.armed = false;
                return std::nullopt;
            }
            if (outcome == Outcome::Accepted || outcome == Outcome::Left) {
                guard.armed = false;
                keys.send_escape();
                return outcome == Outcome::Accepted ? e.current : e.entry;
            }
        } while (outcome != Outcome::Asked && keys.more());
        // After a stop the screen holds whatever the shell wrote: drawn again from the top.
        if (redraw)
            io.write(from_the_top);
        else
            clear_screen(io);
    }
}

std::string rgb_to_hex(std::string_view rgbnum) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    std::size_t at = 0;
    for (int part = 0; part < 3; ++part) {
        const std::size_t end = std::min(rgbnum.find(';', at), rgbnum.size());
        long value = 0;
        for (std::size_t i = at; i < end; ++i) {
            const char ch = rgbnum[i];
            if (ch < '0' || ch > '9') {
                value = 0;
                break;
            }
            value = std::min(1000L, value * 10 + (ch - '0'));
        }
        value = std::clamp(value, 0L, 255L);
        out += digits[value / 16];
        out += digits[value % 16];
        at = end < rgbnum.size() ? end + 1 : end;
    }
    return out;
}

std::size_t find_min(const std::vector<long>& values) {
    if (values.empty()) return 0;
    long kept = values.front();
    for (std::size_t i = 1; i < values.size(); ++i)
        if (!(kept < std::labs(values[i]))) kept = values[i];
    return static_cast<std::size_t>(std::find(values.begin(), values.end(), kept) - values.begin());
}

std::string spacer(std::string_view text, std::size_t space) {
    if (text.empty()) return " ";
    std::size_t chars = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++chars;
    std::string s(text);
    if (chars < space) s.append(space - chars, ' ');
    return s;
}

std::string col(std::string_view text, std::string_view fg, std::string_view bg) {
    std::string s;
    if (const std::string f = colour_sequence(fg); !f.empty()) s += "\x1b[38;" + f + "m";
    if (const std::string b = colour_sequence(bg); !b.empty()) s += "\x1b[48;" + b + "m";
    s += text;
    s += "\x1b[0m";
    return s;
}

void clear_screen(LineIo& io) {
    io.write("\x1b[J\x1b[H");
}

}  // namespace nb_lib::nb_colorpicker
