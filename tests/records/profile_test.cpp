// The profile file: its reading, the colour lines and write_data.
#include "numbrook/records/profile.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbrook/screens/first_run_wizard.hpp"
#include "numbrook/ui/player_view.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::FaultyFiles;
using testing::lines;
using testing::outcome;
using testing::ScriptedConsole;
using testing::TempDir;

// NoColor is the one value a caller chooses; the others are the defaults for the folder /tmp.
Settings settings_with(bool no_color) {
    Settings s = default_settings("/tmp");
    s.set(SettingKey::NoColor, no_color);
    return s;
}

TEST(ColourTriplet, StrictForm) {
    for (std::string ok : {"255;255;255", "0;0;0", "1;22;133", "007;0;00"})
        EXPECT_TRUE(is_colour_triplet(ok)) << ok;
    // Each part is one to three ASCII digits with a value up to 255. So 0255 fails on its length
    // although its value would fit, +2 fails on its sign, and the last text fails because its
    // first part is a digit of another script, two bytes in UTF-8.
    for (std::string bad :
         {"", "256;0;0", "1;2", "1;2;3;4", "1;2;3;", ";1;2;3", " 1;2;3", "1;2;3 ", "a;b;c",
          "1;-2;3", "1;+2;3", "1000;0;0", "0255;0;0", "1;;2", "1,2,3", "\xd9\xa3;0;0"})
        EXPECT_FALSE(is_colour_triplet(bad)) << bad;
}

// Lines end at LF, CR LF or CR, and the whole line end goes: no text keeps the CR of a CR LF,
// which the screens would show as U+FFFD.
TEST(ProfileReading, EachLineEndIsRemovedWhole) {
    // The four texts hold the same five lines. The last one mixes the line ends and has none after
    // 4;5;6, so the end of the text has to close the fifth line as well.
    const std::vector<std::string> files = {
        "Bob\n42\nJapan\n1;2;3\n4;5;6\n",
        "Bob\r\n42\r\nJapan\r\n1;2;3\r\n4;5;6\r\n",
        "Bob\r42\rJapan\r1;2;3\r4;5;6\r",
        "Bob\r\n42\nJapan\r1;2;3\r\n4;5;6",
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const ProfileRead read = parse_profile(file);
        // Stops the test on any other state, since the next line dereferences player.
        ASSERT_EQ(read.state, ProfileState::Ok);
        const Player& p = *read.player;
        EXPECT_EQ(
            std::vector<std::string>({p.name, whole_text(p.exp), p.country, p.col_fg, p.col_bg}),
            std::vector<std::string>({"Bob", "42", "Japan", "1;2;3", "4;5;6"}));
        EXPECT_EQ(show_name(p, settings_with(true)), "Bob");
    }
}

constexpr const char* two_countries =
    R"([{"name": "Thailand", "code": "TH"}, {"name": "Japan", "code": "JP"}])";

// The order of the members matters: files needs the path of dir, and pal is made from setting, so
// dir and setting have to be declared, and so built, before them.
struct ProfileFixture : ::testing::Test {
    TempDir dir;
    FaultyFiles files{dir.path()};
    ScriptedConsole console;
    Settings setting = settings_with(false);
    Palette pal = change_col(setting);

    ProfileFixture() {
        console.echo = true;
        dir.write("data/country.json", two_countries);
    }
    // Builds a new Screen for each call but keeps the one console, so the output of several loads
    // adds up. The profile is read from disk again each time, which lets a test check what
    // write_data stored.
    Player load() {
        Screen screen{console, setting, pal};
        return load_profile(screen, files);
    }
};

// ---------------------------------------------------------------- write_data

struct WriteCase {
    std::string before, after;
};

TEST_F(ProfileFixture, WriteDataReplacesFiveLinesAndKeepsTheRestByteForByte) {
    const std::string five = "Neo\n77\nPeru\n1;2;3\n4;5;6\n";
    // Only the first five lines of the old text are dropped, with their breaks; what follows is
    // copied as bytes. Five lines or fewer leave just the new block, which ends in LF even where
    // the old fifth line, E, had no break.
    const std::vector<WriteCase> cases = {
        {"A\n1\nC\nD\nE\nsix\nseven\n", five + "six\nseven\n"},
        {"A\n1\nC\nD\nE\nsix\nseven", five + "six\nseven"},  // no break after the last line
        {"A\r\n1\r\nC\r\nD\r\nE\r\nsix\r\nseven\rlast\n\n",
         five + "six\r\nseven\rlast\n\n"},  // each kept line keeps its own break
        {"A\n1\nC\nD\nE", five},
        {"A\n1\nC\nD\nE\n", five},
        {"A\n1\n", five},  // fewer than five lines
        {"", five},
    };
    Player p("Neo", 77, "Peru", "1;2;3", "4;5;6");
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.before + "\"");
        dir.write("data/user_data.txt", c.before);
        ASSERT_EQ(outcome(write_data(p, files)), "ok");
        EXPECT_EQ(dir.read("data/user_data.txt"), c.after);
        // The second write meets the five lines of the first and must replace exactly those; a
        // break added at the join on each write would pile up here.
        ASSERT_EQ(outcome(write_data(p, files)), "ok");  // again: nothing drifts
        EXPECT_EQ(dir.read("data/user_data.txt"), c.after);
    }
}

TEST_F(ProfileFixture, WriteDataOnAMissingFileWritesFiveLines) {
    ASSERT_EQ(outcome(write_data(Player("Neo", 0, "Peru", "1;2;3", "4;5;6"), files)), "ok");
    EXPECT_EQ(dir.read("data/user_data.txt"), "Neo\n0\nPeru\n1;2;3\n4;5;6\n");
}

TEST_F(ProfileFixture, FailedWriteDataLeavesTheOldFileWhole) {
    dir.write("data/user_data.txt", "A\n1\nC\nD\nE\nsix\n");
    // The count is of writes made through files. The old text above was put there through dir, so
    // the write inside write_data is number one.
    files.fail_write_number = 1;
    EXPECT_EQ(outcome(write_data(Player("Neo", 0, "Peru", "1;2;3", "4;5;6"), files)),
              "failed: Input/output error");
    EXPECT_EQ(dir.read("data/user_data.txt"), "A\n1\nC\nD\nE\nsix\n");
}

// Whatever is written reads back the same: a line break in a name or country (which the
// screens refuse or remove) never reaches the file, so the EXP stays on the second line.
TEST_F(ProfileFixture, LineBreaksInNameOrCountryNeverShiftTheLines) {
    const Player p("Ann\rX", 42, "Middle\nEarth\r\n", "1;2;3", "4;5;6");
    ASSERT_EQ(outcome(write_data(p, files)), "ok");
    EXPECT_EQ(dir.read("data/user_data.txt"), "AnnX\n42\nMiddleEarth\n1;2;3\n4;5;6\n");
    EXPECT_EQ(new_profile_text("A\nB", "C\rD"), "AB\n0\nCD\n255;255;255\n0;0;0\n");
    const Player back = load();
    // MiddleEarth is not in the two-country list, yet nothing is printed: a country from outside
    // the list is loaded without a notice.
    EXPECT_EQ(console.output, "");
    EXPECT_EQ(back.name, "AnnX");
    EXPECT_EQ(back.exp, 42);
    EXPECT_EQ(back.country, "MiddleEarth");
}

TEST_F(ProfileFixture, LoadGainWriteKeepsExtraLines) {
    dir.write("data/user_data.txt", "Bob\n10\nJapan\n1;2;3\n4;5;6\nnote 1\r\nnote 2");
    Player p = load();
    // 10 + 99999999999999999999 = 100000000000000000009, which needs more than 64 bits, so the EXP
    // has to stay a Whole from the reading through the sum to the file.
    p.gain_exp(Whole("99999999999999999999"));
    ASSERT_EQ(outcome(write_data(p, files)), "ok");
    EXPECT_EQ(dir.read("data/user_data.txt"),
              "Bob\n100000000000000000009\nJapan\n1;2;3\n4;5;6\nnote 1\r\nnote 2");
    EXPECT_EQ(load().exp, Whole("100000000000000000009"));
}

}  // namespace
}  // namespace numbrook
