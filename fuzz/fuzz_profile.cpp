// The profile reader and writer: a profile read from any file is written back and read again
// as the same player, with every line after the fifth kept byte for byte; a player with any
// name and country is written as a file that reads back as that player on five lines.
#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/profile.hpp"

namespace numbrook::fuzz {
namespace {

bool same_player(const Player& a, const Player& b) {
    return a.name == b.name && a.exp == b.exp && a.country == b.country && a.col_fg == b.col_fg &&
           a.col_bg == b.col_bg;
}

// The file after a write of p over content, read back.
ProfileRead written(const Player& p, const std::string& content, std::string* file) {
    MapFiles files;
    files.files[profile_path] = content;
    FUZZ_CHECK(write_data(p, files).ok());
    *file = files.files[profile_path];
    return parse_profile(*file);
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::string content(as_text(data, size));
    ProfileRead read = parse_profile(content);
    std::string file;
    if (read.state == ProfileState::Ok) {
        Player& p = *read.player;
        p.gain_exp(Whole(17));
        const ProfileRead back = written(p, content, &file);
        FUZZ_CHECK(back.state == ProfileState::Ok);
        FUZZ_CHECK(same_player(*back.player, p));
        // The kept lines: everything after the fifth line break of both files.
        auto tail = [](std::string_view s) {
            for (int i = 0; i < 5; ++i) {
                const std::size_t j = s.find_first_of("\r\n");
                if (j == std::string_view::npos) return std::string_view();
                s.remove_prefix(j + (s.substr(j, 2) == "\r\n" ? 2 : 1));
            }
            return s;
        };
        FUZZ_CHECK(tail(file) == tail(content));
    }

    // The input cut in two as a name and a country (any bytes at all).
    const std::size_t cut = size / 2;
    const Player p(content.substr(0, cut), Whole(-3), content.substr(cut), "1;2;3", "4;5;6");
    const ProfileRead back = written(p, "E", &file);
    FUZZ_CHECK(back.state == ProfileState::Ok);
    FUZZ_CHECK(back.player->name == profile_line(p.name));
    FUZZ_CHECK(back.player->country == profile_line(p.country));
    FUZZ_CHECK(back.player->exp == p.exp);
    FUZZ_CHECK(parse_profile(new_profile_text(p.name, p.country)).state == ProfileState::Ok);
    return 0;
}
