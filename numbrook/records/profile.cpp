/*
 * Turns the text of a profile file into a Player and a Player back into text. Reading splits the
 * content into lines that remember their own breaks, takes the first five and falls back on
 * default colours where a colour is unusable. Writing builds five fresh lines and then copies
 * whatever followed the old five, which is why write_data reads the file before it replaces it.
 */
#include "numbrook/records/profile.hpp"

#include <utility>
#include <vector>

#include "numbrook/text/colour_hex.hpp"

namespace numbrook {

namespace {

// One line of a text file: its text and the line break that ended it ("" for a last
// line without one).
struct RawLine {
    std::string_view text;
    std::string_view brk;
};

// Lines ended by LF, CR LF or CR.
std::vector<RawLine> split_raw_lines(std::string_view data) {
    // The views point into data, which must outlive the result. A final break adds no empty line:
    // "a\r\nb\n" gives "a" with CR LF and "b" with LF.
    std::vector<RawLine> out;
    std::size_t i = 0;
    while (i < data.size()) {
        const std::size_t j = data.find_first_of("\r\n", i);
        if (j == std::string_view::npos) {
            out.push_back({data.substr(i), {}});
            break;
        }
        const std::size_t len =
            (data[j] == '\r' && j + 1 < data.size() && data[j + 1] == '\n') ? 2 : 1;
        out.push_back({data.substr(i, j - i), data.substr(j, len)});
        i = j + len;
    }
    return out;
}

std::string five_lines(std::string_view name, const Whole& exp, std::string_view country,
                       std::string_view fg, std::string_view bg) {
    // Held in a named string because the loop below goes over a view of it.
    const std::string exp_text = whole_text(exp);
    std::string s;
    for (std::string_view l : {name, std::string_view(exp_text), country, fg, bg}) {
        s += profile_line(l);
        s += '\n';
    }
    return s;
}

std::string checked_colour(std::string_view c, std::string_view fallback) {
    return std::string(is_colour_triplet(c) ? c : fallback);
}

}  // namespace

std::string profile_line(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n') out += c;
    return out;
}

bool has_line_break(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool is_colour_triplet(std::string_view text) {
    return parse_rgb(text).has_value();
}

Player::Player(std::string name_, Whole exp_, std::string country_, std::string col_fg_,
               std::string col_bg_)
    : name(std::move(name_)),
      exp(std::move(exp_)),
      country(std::move(country_)),
      col_fg(std::move(col_fg_)),
      col_bg(std::move(col_bg_)) {}

ProfileRead parse_profile(std::string_view content) {
    // The marker has to be tested before the line count, or its single line would be taken for a
    // damaged profile.
    if (content == "E") return {ProfileState::New, std::nullopt};
    const std::vector<RawLine> lines = split_raw_lines(content);
    std::optional<Whole> exp;
    if (lines.size() >= 5) exp = parse_whole(lines[1].text);
    if (!exp) return {ProfileState::Damaged, std::nullopt};
    return {ProfileState::Ok,
            Player(std::string(lines[0].text), std::move(*exp), std::string(lines[2].text),
                   checked_colour(lines[3].text, default_fg),
                   checked_colour(lines[4].text, default_bg))};
}

std::string new_profile_text(const std::string& name, const std::string& country) {
    return five_lines(name, 0, country, default_fg, default_bg);
}

Status write_data(const Player& player, Files& files) {
    std::string data =
        five_lines(player.name, player.exp, player.country, player.col_fg, player.col_bg);
    const Result<std::string> old = files.read(profile_path, max_profile_file);
    if (!old && !old.missing()) return old.failure();  // never replace what could not be read
    if (old) {
        const std::vector<RawLine> lines = split_raw_lines(*old);
        // Index 5 is the sixth line, the first one past the profile. An old file of five lines or
        // fewer adds nothing.
        for (std::size_t i = 5; i < lines.size(); ++i) {
            data.append(lines[i].text);
            data.append(lines[i].brk);
        }
    }
    return files.write_atomic(profile_path, data);
}

}  // namespace numbrook
