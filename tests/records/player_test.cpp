/*
 * Checks how EXP turns into a level, a bar and coloured text, and how a profile travels from
 * data/user_data.txt into a Player and back. The display tests build a Player directly and compare
 * the strings from show_exp and show_name, with one setting turning colour on or off. Most profile
 * tests share a fixture that joins a temporary folder to a scripted console: load_profile either
 * reads the file silently or runs the first-time wizard on answers fed beforehand, and the test
 * then compares the console output, the Player and the bytes left on disk. The write_data tests
 * look at the same folder to see which old bytes survive.
 */
#include "numbrook/records/player.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbrook/present/screen.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::FaultyFiles;
using testing::fg256;
using testing::lines;
using testing::ScriptedConsole;
using testing::TempDir;

// Only NoColor departs from the defaults: true makes the show functions return bare text, false
// makes them wrap it in escape sequences. The slot is found by name through index_of, so the
// helper does not depend on the order of the settings.
Settings settings_with(bool no_color) {
    Settings s = default_settings("/tmp");
    s.value[Settings::index_of("NoColor")] = no_color;
    return s;
}

// The level and bar tests depend on exp alone, so the other fields are fixed fillers. The EXP is a
// Whole, which also holds totals too large for a long.
Player player_with(const Whole& exp) {
    return Player("P", exp, "C", "255;255;255", "0;0;0");
}

// ---------------------------------------------------------------- level curve

struct LevelCase {
    // The level is expected as text because the cap prints as a phrase, not a number. The field
    // left is the EXP already earned inside the current level, not what is still missing: 29 EXP
    // pays 10 for level 1 and leaves 19 of the next 20.
    long exp;
    std::string level;
    long left, step;
};

// Every row is checked twice, through level_of and through show_exp, so the numbers and the
// printed text must agree. For 1000 EXP, level 10 costs 680 and the steps 140 and 155 lead to 975
// at level 12, which leaves 25 of the next 160.
TEST(LevelCurve, TotalsAndStepsOfTheLevelTable) {
    const std::vector<LevelCase> cases = {
        {0, "0", 0, 10},
        {9, "0", 9, 10},
        {10, "1", 0, 20},
        {29, "1", 19, 20},
        {30, "2", 0, 40},
        {70, "3", 0, 55},
        {125, "4", 0, 60},
        {185, "5", 0, 70},
        {679, "9", 119, 120},
        {680, "10", 0, 140},
        {1000, "12", 25, 160},
        {4060, "25", 0, 320},
        {15930, "50", 0, 640},
        {35620, "75", 0, 955},
        {63125, "100", 0, 1260},
        {392180, "250", 0, 3140},
        {1565625, "500", 0, 6260},
        {156281249, "4999", 62504, 62505},
        {156281250, "MAX (5000)", 0, 62510},
        {156381250, "MAX (5000)", 100000, 62510},  // the walk stops at the cap
        {-7, "0", -7, 10},
        {-1000000, "0", -1000000, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp));
        Level l = level_of(c.exp);
        EXPECT_EQ(level_text(l), c.level);
        // The remainder is not clamped at either end. At -7 EXP it stays -7 on level 0, and at
        // 156381250 it is 100000, more than the step of 62510, because no level follows the cap.
        EXPECT_EQ(l.remainder, c.left);
        EXPECT_EQ(l.step, c.step);
        // The flag turns on with the cap itself, even at remainder 0; one EXP less is still level
        // 4999 and not capped.
        EXPECT_EQ(l.capped, c.level == "MAX (5000)");
        Player p = player_with(c.exp);
        Settings s = settings_with(true);
        Palette pal = change_col(s);
        EXPECT_EQ(p.show_exp("lvl", s, pal), c.level);
        EXPECT_EQ(p.show_exp("exp_left", s, pal), std::to_string(c.left));
        EXPECT_EQ(p.show_exp("exp_total", s, pal), std::to_string(c.exp));
        EXPECT_EQ(p.show_exp("exp_lt", s, pal),
                  "( " + std::to_string(c.left) + " / " + std::to_string(c.step) + " )");
    }
}

// The step rule walked one level at a time, as the curve is defined.
TEST(LevelCurve, MatchesTheStepWalkAroundEveryLevelBoundary) {
    // This is a second, slower calculation of the curve that level_of has to match just below,
    // exactly on and just above the start of each level, where an off-by-one error would show.
    Whole total = 0, step = 10;
    for (long level = 0; level <= 5000; ++level) {
        // total is what reaching `level` costs, step what the next level costs.
        for (long delta : {-1L, 0L, 1L}) {
            Whole exp = total + delta;
            // Level 0 has no level below it. With delta -1 the expected level would come out as
            // -1, while level_of keeps negative EXP on level 0, so this one combination is left
            // out.
            if (exp < 0) continue;
            Level l = level_of(exp);
            long want_level = delta < 0 ? level - 1 : level;
            // ASSERT ends the test at the first mismatch. The loop visits about 15000 totals, and
            // one wrong step would shift all later boundaries and bury the first failure under
            // thousands of others.
            ASSERT_EQ(l.level, want_level) << "exp " << exp;
            ASSERT_EQ(l.capped, want_level == 5000) << "exp " << exp;
            if (delta >= 0) {
                ASSERT_EQ(l.remainder, delta) << "exp " << exp;
                ASSERT_EQ(l.step, step) << "exp " << exp;
            }
        }
        // The old step must be added before the step grows. The pairs of total and step run 0 and
        // 10, 10 and 20, 30 and 40, 70 and 55, 125 and 60; with the two lines swapped, level 1
        // would already cost 20.
        total += step;
        step += step % 25;
    }
    // This total does not fit in 64 bits, so it is built from text. It shows that the remainder
    // beyond the cap keeps full precision.
    Level huge = level_of(Whole("1000000000000000000000000000000"));
    EXPECT_TRUE(huge.capped);
    EXPECT_EQ(huge.remainder, Whole("1000000000000000000000000000000") - 156281250);
    EXPECT_EQ(huge.step, 62510);
}

// The EXP values sit in pairs on both sides of each band edge, for example 679 on level 9 and 680
// on level 10. The expected colours are pointers into the palette p, which has to outlive the
// table; comparing with them keeps this test free of actual colour codes.
TEST(LevelCurve, BandColours) {
    Settings s = settings_with(false);
    Palette p = change_col(s);
    struct Band {
        long exp;
        const std::string* colour;
    };
    // Reaching levels 9, 10, 24, 25, 49, 50, 74, 75, 99, 100, 249, 250, 499, 500 and the cap.
    const std::vector<Band> bands = {
        {0, &p.col_lime},         {600, &p.col_lime},         {679, &p.col_lime},
        {680, &p.col_skyblue},    {4059, &p.col_skyblue},     {4060, &p.col_midblue},
        {15929, &p.col_midblue},  {15930, &p.col_purple},     {35619, &p.col_purple},
        {35620, &p.col_pink},     {63124, &p.col_pink},       {63125, &p.col_red},
        {392179, &p.col_red},     {392180, &p.col_orange},    {1565624, &p.col_orange},
        {1565625, &p.col_yellow}, {156281249, &p.col_yellow}, {156281250, &p.col_yellow},
        {-5, &p.col_lime},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE("exp " + std::to_string(b.exp));
        EXPECT_EQ(level_colour(level_of(b.exp), p), *b.colour);
    }
}

// Here the codes themselves are fixed. Only the level text is wrapped in colour, the "Lv " before
// it stays plain, and the cap keeps the colour of the band that starts at level 500.
TEST(LevelCurve, LevelTextInItsBandColour) {
    Settings s = settings_with(false);
    Palette p = change_col(s);
    EXPECT_EQ(player_with(679).show_exp("lvl_col", s, p), "Lv " + fg256("46", "9"));
    EXPECT_EQ(player_with(680).show_exp("lvl_col", s, p), "Lv " + fg256("51", "10"));
    EXPECT_EQ(player_with(1565625).show_exp("lvl_col", s, p), "Lv " + fg256("226", "500"));
    EXPECT_EQ(player_with(156281250).show_exp("lvl_col", s, p), "Lv " + fg256("226", "MAX (5000)"));
}

// ---------------------------------------------------------------- progress bar

std::string bar_text(int equals, int heads, int dashes) {
    // The three counts add up to the bar's width. A partly filled bar has one "%" as its last
    // filled cell, so heads is 0 only for an empty or a completely filled bar.
    return "[" + std::string(equals, '=') + std::string(heads, '%') + std::string(dashes, '-') +
           "]";
}

TEST(ProgressBar, CellsFollowTheRemainderOfTheStep) {
    Settings s = settings_with(true);
    Palette p = change_col(s);
    struct BarCase {
        long exp;
        std::string arg, bar;
    };
    // The filled cells are remainder times width divided by step, and the last of them is drawn as
    // "%". For 29 EXP that is 19 * 20 / 20 = 19 cells, hence 18 "=", one "%" and one "-". A width
    // of zero or less leaves just the brackets, and a huge one is cut to 1000.
    const std::vector<BarCase> cases = {
        {0, "bar 20", bar_text(0, 0, 20)},
        {5, "bar 20", bar_text(9, 1, 10)},   // remainder 5 of step 10
        {11, "bar 20", bar_text(0, 1, 19)},  // remainder 1 of step 20
        {9, "bar 20", bar_text(17, 1, 2)},   // remainder 9 of step 10
        {29, "bar 20", bar_text(18, 1, 1)},  // remainder 19 of step 20
        {-7, "bar 20", bar_text(0, 0, 20)},  // negative EXP: nothing filled
        {5, "bar 0", "[]"},
        {5, "bar -3", "[]"},
        {5, "bar 4 x", bar_text(1, 1, 2)},                       // further words ignored
        {5, "bar 99999999999999999999", bar_text(499, 1, 500)},  // at most 1000 cells
        {156381250, "bar 20", bar_text(20, 0, 0)},               // beyond the cap: all filled
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp) + " " + c.arg);
        // At 156381250 the same sum gives 100000 * 20 / 62510, about 31 cells. That is more than
        // the bar holds, so it is filled with "=" and has no head.
        EXPECT_EQ(player_with(c.exp).show_exp(c.arg, s, p), c.bar);
    }
}

// Neighbouring cells of the same colour are still wrapped one by one, and the brackets stay
// uncoloured. Filled cells and head take the colour of the level band, while the dashes keep one
// colour on both levels tested.
TEST(ProgressBar, EachCellCarriesItsOwnColour) {
    Settings s = settings_with(false);
    Palette p = change_col(s);
    // remainder 5 of 10 on 4 cells: "=", "%", "-", "-"
    EXPECT_EQ(player_with(5).show_exp("bar 4", s, p),
              "[" + fg256("46", "=") + fg256("46", "%") + fg256("8", "-") + fg256("8", "-") + "]");
    // 680 EXP reaches level 10, whose next step is 140, so 70 more is exactly half. Half of two
    // cells is one, and a single filled cell is the head with no "=" before it.
    EXPECT_EQ(player_with(680 + 70).show_exp("bar 2", s, p),
              "[" + fg256("51", "%") + fg256("8", "-") + "]");
}

// Arguments are matched strictly: a trailing space after "lvl", a second space after "bar" or a
// width that is not a whole number all fall through to the full line instead of raising an error.
TEST(ShowExp, AnythingElseGivesTheFullLine) {
    Settings s = settings_with(true);
    Palette p = change_col(s);
    const std::string full0 = "Lv 0 [--------------------] ( 0 / 10 )";
    for (std::string arg : {"", "xyz", "bar", "bar ", "bar x", "bar  5", "bar 2.5", "lvl "}) {
        SCOPED_TRACE("\"" + arg + "\"");
        EXPECT_EQ(player_with(0).show_exp(arg, s, p), full0);
    }
    // The full line uses a bar of 20 cells and joins the same parts that "lvl", "bar 20" and
    // "exp_lt" return on their own.
    EXPECT_EQ(player_with(29).show_exp("", s, p), "Lv 1 [==================%-] ( 19 / 20 )");
    EXPECT_EQ(player_with(-7).show_exp("", s, p), "Lv 0 [--------------------] ( -7 / 10 )");
}

// Malformed colours do not reach the terminal: "red" and "1;2" are replaced by white text on
// black. Without colour the name comes back with no escape sequences at all, so not even a reset
// follows it.
TEST(ShowName, NameInItsColoursOrBare) {
    Player p("Ann", 0, "Japan", "1;2;3", "40;50;60");
    EXPECT_EQ(p.show_name(settings_with(false)), "\x1b[38;2;1;2;3m\x1b[48;2;40;50;60mAnn\x1b[0m");
    EXPECT_EQ(p.show_name(settings_with(true)), "Ann");
    Player bad("Ann", 0, "Japan", "red", "1;2");
    EXPECT_EQ(bad.show_name(settings_with(false)),
              "\x1b[38;2;255;255;255m\x1b[48;2;0;0;0mAnn\x1b[0m");
    EXPECT_EQ(p.show_country(), "Japan");
}

// A triplet is exactly three fields of one to three ASCII digits, each at most 255, with no signs
// or spaces. The length counts as well as the value: "007" passes, but "0255" fails although it
// equals 255. The last bad case is a digit outside ASCII, written as its UTF-8 bytes.
TEST(ColourTriplet, StrictForm) {
    for (std::string ok : {"255;255;255", "0;0;0", "1;22;133", "007;0;00"})
        EXPECT_TRUE(is_colour_triplet(ok)) << ok;
    for (std::string bad :
         {"", "256;0;0", "1;2", "1;2;3;4", "1;2;3;", ";1;2;3", " 1;2;3", "1;2;3 ", "a;b;c",
          "1;-2;3", "1;+2;3", "1000;0;0", "0255;0;0", "1;;2", "1,2,3", "\xd9\xa3;0;0"})
        EXPECT_FALSE(is_colour_triplet(bad)) << bad;
}

// ---------------------------------------------------------------- load_profile

constexpr const char* two_countries =
    R"([{"name": "Thailand", "code": "TH"}, {"name": "Japan", "code": "JP"}])";

struct ProfileFixture : ::testing::Test {
    // The order of these members matters, because they are initialised from top to bottom: files
    // needs the path of dir, and pal is computed from setting.
    TempDir dir;
    FaultyFiles files{dir.path()};
    ScriptedConsole console;
    Settings setting = settings_with(false);
    Palette pal = change_col(setting);

    // With echo on, the fed answers appear in the output, which is why the expected transcripts
    // contain lines such as ">> Alice". The country file gives the wizard two entries to choose
    // from.
    ProfileFixture() {
        console.echo = true;
        dir.write("data/country.json", two_countries);
    }
    Player load() { return load_profile(console, files, setting, pal); }
};

// The wording has to match the program byte for byte, spelling included. It is a separate helper
// because the wizard prints this block again when the player turns down the name.
std::string greeting() {
    return lines({"", "Hello There! | Numbrook V.0.4.23", RULE,
                  "This is your first time open this game.", "First, What is your name?", RULE});
}

// The wizard from the name's confirmation on, choosing Thailand.
std::string wizard_rest(const std::string& name) {
    // Only the name varies; the choice of entry 0 and its confirmation are built in. A test that
    // picks another country cannot use this text.
    return lines({"",
                  "Okay, You choose " + name,
                  "Press enter key to continue. ",
                  "",
                  "Select your country",
                  RULE,
                  "(0) TH Thailand",
                  "(1) JP Japan",
                  "",
                  "",
                  "",
                  "",
                  "",
                  "",
                  "",
                  "",
                  "",
                  "(-) < Page 1 / 1 > (+) | 2 Items",
                  RULE,
                  ">> 0",
                  "Are you sure you want this country? ( Thailand ) ( Yes 1 | No 0 ) : 1",
                  "",
                  "Okay, You choose Thailand",
                  "Press enter key to continue. ",
                  "",
                  "Now, We will perpare before you play game."});
}

const std::string confirm_alice = "Are you sure you want this name? ( Alice ) ( Yes 1 | No 0 ) : 1";
// In order: the name, its confirmation, Enter, country number 0, its confirmation, Enter, and a
// last Enter after the message about saving. A console that runs out of answers throws EndOfInput,
// so an extra prompt cannot go unnoticed.
const std::vector<std::string> alice_answers = {"Alice", "1", "", "0", "1", "", ""};

// The empty input queue at the end proves that the wizard asked exactly seven times. The new
// profile starts at 0 EXP with white on black.
TEST_F(ProfileFixture, NoFileCreatesTheMarkerRunsTheWizardAndWritesFiveLines) {
    console.feed(alice_answers);
    Player p = load();
    EXPECT_TRANSCRIPT(greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"Write Data Done!, Now You can play game, Enjoy!",
                                 "Press enter key to continue. "}),
                      console.output);
    EXPECT_EQ(dir.read("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
    EXPECT_EQ(p.name, "Alice");
    EXPECT_EQ(p.exp, 0);
    EXPECT_EQ(p.country, "Thailand");
    EXPECT_EQ(p.col_fg, "255;255;255");
    EXPECT_EQ(p.col_bg, "0;0;0");
    EXPECT_TRUE(console.input.empty());
}

// The marker "E" left behind is useful: the next start finds it and runs the wizard again, so a
// failed save costs the player only the answers typed in this run.
TEST_F(ProfileFixture, FailedWriteKeepsTheMarkerFileAndThePlayerInMemory) {
    files.fail_write_number = 2;  // creating "E" works, writing the profile fails
    console.feed(alice_answers);
    Player p = load();
    EXPECT_EQ(dir.read("data/user_data.txt"), "E");
    EXPECT_TRANSCRIPT(greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"[Error] Could not write data/user_data.txt (Input/output "
                                 "error); the profile is kept for this run only",
                                 "Press enter key to continue. "}),
                      console.output);
    EXPECT_EQ(p.name, "Alice");
    EXPECT_EQ(p.country, "Thailand");
}

// The marker counts only as the single letter with no line break after it. Comparing the start of
// the output with the greeting is enough to show that no message came first.
TEST_F(ProfileFixture, MarkerFileRunsTheWizardWithoutAMessage) {
    dir.write("data/user_data.txt", "E");
    console.feed(alice_answers);
    load();
    EXPECT_EQ(console.output.substr(0, greeting().size()), greeting());
    EXPECT_EQ(dir.read("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
}

// Damage means fewer than five lines or an EXP line that is not a whole number, as with "4.2",
// "abc" or an empty line. Extra lines do not rescue such a file: "six" and "seven" are gone after
// the wizard has saved.
TEST_F(ProfileFixture, DamagedFilesAreReportedAndReplaced) {
    for (std::string content :
         {std::string("E\n"), std::string(""), std::string("\n"), std::string("E\r\n"),
          std::string("Bob\n12\nJapan\n1;1;1\n"), std::string("Bob\n4.2\nJapan\n1;1;1\n2;2;2\n"),
          std::string("Bob\nabc\nJapan\n1;1;1\n2;2;2\n"),
          std::string("Bob\n\nJapan\n1;1;1\n2;2;2\nsix\nseven\n")}) {
        SCOPED_TRACE("\"" + content + "\"");
        dir.write("data/user_data.txt", content);
        // All cases share one console, so the output of the previous round has to be dropped
        // before the whole transcript is compared.
        console.output.clear();
        console.feed(alice_answers);
        Player p = load();
        EXPECT_TRANSCRIPT(lines({"Seem Like Your Data File is Corupted"}) + greeting() +
                              lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                              lines({"Write Data Done!, Now You can play game, Enjoy!",
                                     "Press enter key to continue. "}),
                          console.output);
        EXPECT_EQ(dir.read("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
        EXPECT_EQ(p.name, "Alice");
    }
}

TEST_F(ProfileFixture, ValidFilesAreReadSilently) {
    struct ReadCase {
        std::string content;
        std::string name;
        Whole exp;
        std::string country, fg, bg;
    };
    // Spaces around the EXP are ignored, all three kinds of line break are accepted, and the break
    // after the fifth line may be missing. Name and country may be empty, and lines after the
    // fifth do no harm.
    const std::vector<ReadCase> cases = {
        {"Bob\n 42 \nJapan\n1;2;3\n4;5;6\n", "Bob", 42, "Japan", "1;2;3", "4;5;6"},
        {"Bob\r\n42\r\nJapan\r\n1;2;3\r\n4;5;6\r\n", "Bob", 42, "Japan", "1;2;3", "4;5;6"},
        {"Bob\r42\rJapan\r1;2;3\r4;5;6\r", "Bob", 42, "Japan", "1;2;3", "4;5;6"},
        {"Bob\n42\nJapan\n1;2;3\n4;5;6", "Bob", 42, "Japan", "1;2;3", "4;5;6"},
        {"\n-5\n\n1;2;3\n4;5;6\nmore\n", "", -5, "", "1;2;3", "4;5;6"},
        {"Ünï 名前\n123456789012345678901234567890\nCôte d'Ivoire\n0;0;0\n255;255;255\n",
         "Ünï 名前", Whole("123456789012345678901234567890"), "Côte d'Ivoire", "0;0;0",
         "255;255;255"},
        // colour lines that are not three numbers 0..255 are read as the defaults
        {"Bob\n1\nJapan\nred\n\n", "Bob", 1, "Japan", "255;255;255", "0;0;0"},
        {"Bob\n1\nJapan\n256;0;0\n1;2;3;4\n", "Bob", 1, "Japan", "255;255;255", "0;0;0"},
        {"Bob\n1\nJapan\n1; 2;3\n\x1b[31m\n", "Bob", 1, "Japan", "255;255;255", "0;0;0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.content + "\"");
        dir.write("data/user_data.txt", c.content);
        console.output.clear();
        // No answers were fed, so if one of these files started the wizard, load would throw
        // EndOfInput instead of returning.
        Player p = load();
        EXPECT_EQ(console.output, "");
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.exp, c.exp);
        EXPECT_EQ(p.country, c.country);
        EXPECT_EQ(p.col_fg, c.fg);
        EXPECT_EQ(p.col_bg, c.bg);
        EXPECT_EQ(dir.read("data/user_data.txt"), c.content);  // reading never writes
    }
}

// The answers "Y", "yes" and " 1" are errors that repeat only the question. A plain "n" is a valid
// refusal and goes back to the greeting, and "y" is as good as "1".
TEST_F(ProfileFixture, NameConfirmationTakesOnlyExactAnswers) {
    console.feed({"Al", "Y", "yes", " 1", "n", "Alice", "y", "", "0", "1", "", ""});
    Player p = load();
    const std::string ask_al = "Are you sure you want this name? ( Al ) ( Yes 1 | No 0 ) : ";
    EXPECT_TRANSCRIPT(
        greeting() +
            lines({">> Al", ask_al + "Y", "[Error] Invalid Input", ask_al + "yes",
                   "[Error] Invalid Input", ask_al + " 1", "[Error] Invalid Input", ask_al + "n"}) +
            greeting() +
            lines({">> Alice", "Are you sure you want this name? ( Alice ) ( Yes 1 | No 0 ) : y"}) +
            wizard_rest("Alice") +
            lines({"Write Data Done!, Now You can play game, Enjoy!",
                   "Press enter key to continue. "}),
        console.output);
    EXPECT_EQ(p.name, "Alice");
}

// The first answer is the empty name itself, not an Enter to continue. Later "1" picks Japan, the
// second entry, and "y" confirms it. The saved file then starts with an empty line, which loads
// again as an empty name.
TEST_F(ProfileFixture, EmptyNameIsAccepted) {
    console.feed({"", "1", "", "1", "y", "", ""});
    Player p = load();
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.country, "Japan");
    EXPECT_EQ(dir.read("data/user_data.txt"), "\n0\nJapan\n255;255;255\n0;0;0\n");
}

TEST_F(ProfileFixture, EndOfInputDuringTheWizardThrows) {
    console.feed({"Alice"});
    EXPECT_THROW(load(), EndOfInput);
}

// A file that exists but cannot be read.
class UnreadableFiles : public FaultyFiles {
  public:
    using FaultyFiles::FaultyFiles;
    // Only the profile fails to read; other paths, such as the country list, go to the base class
    // so that the wizard can still run. The error pointer may be null and is checked before use.
    std::optional<std::string> read(const std::string& rel, std::string* err) override {
        if (rel == "data/user_data.txt") {
            if (err) *err = "Permission denied";
            return std::nullopt;
        }
        return FaultyFiles::read(rel, err);
    }
};

// A profile that cannot be read may still hold good data, so the wizard's result stays in memory.
// The transcript has no message about saved data, yet the last Enter is still asked for, so the
// usual seven answers fit.
TEST_F(ProfileFixture, UnreadableFileIsNeverOverwritten) {
    dir.write("data/user_data.txt", "Bob\n42\nJapan\n1;2;3\n4;5;6\n");
    UnreadableFiles unreadable(dir.path());
    console.feed(alice_answers);
    Player p = load_profile(console, unreadable, setting, pal);
    EXPECT_TRANSCRIPT(lines({"[Error] Could not read data/user_data.txt (Permission denied); the "
                             "profile is kept for this run only"}) +
                          greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"Press enter key to continue. "}),
                      console.output);
    EXPECT_EQ(dir.read("data/user_data.txt"), "Bob\n42\nJapan\n1;2;3\n4;5;6\n");
    EXPECT_EQ(p.name, "Alice");
    std::string err;
    // A direct save is refused too. write_data reads the old file first to keep its extra lines,
    // and writing without that knowledge would lose them, so it passes on the read error.
    EXPECT_FALSE(write_data(p, unreadable, &err));
    EXPECT_EQ(err, "Permission denied");
    EXPECT_EQ(dir.read("data/user_data.txt"), "Bob\n42\nJapan\n1;2;3\n4;5;6\n");
}

TEST(ProfileWithoutDataFolder, GoesOnInMemoryWithOneErrorPerFile) {
    TempDir dir;  // no data folder at all
    FaultyFiles files(dir.path());
    // These are two answers fewer than usual: without a country list there is nothing to choose or
    // confirm, and the country becomes "Unknown".
    ScriptedConsole console({"Alice", "1", "", "", ""});
    console.echo = true;
    Settings s = settings_with(false);
    Palette pal = change_col(s);
    Player p = load_profile(console, files, s, pal);
    EXPECT_EQ(p.name, "Alice");
    EXPECT_EQ(p.country, "Unknown");
    EXPECT_EQ(p.exp, 0);
    const std::string out = console.output;
    EXPECT_NE(out.find("[Error] data/country.json could not be read (No such file or directory); "
                       "your country is set to Unknown\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[Error] Could not write data/user_data.txt ("), std::string::npos) << out;
    EXPECT_EQ(out.find("Write Data Done!"), std::string::npos);
    // Neither loading nor the failed save creates the folder.
    EXPECT_FALSE(dir.exists("data"));
}

// ---------------------------------------------------------------- write_data

struct WriteCase {
    std::string before, after;
};

// The five profile lines are always written with "\n", even into a file that used "\r\n", while
// everything after the fifth line keeps its own bytes. A file with fewer than five lines, or none,
// simply becomes the five new ones.
TEST_F(ProfileFixture, WriteDataReplacesFiveLinesAndKeepsTheRestByteForByte) {
    const std::string five = "Neo\n77\nPeru\n1;2;3\n4;5;6\n";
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
        std::string err;
        ASSERT_TRUE(write_data(p, files, &err)) << err;
        EXPECT_EQ(dir.read("data/user_data.txt"), c.after);
        // The second save reads what the first one wrote. It would reveal a line break added or
        // lost with each save.
        ASSERT_TRUE(write_data(p, files, &err)) << err;  // again: nothing drifts
        EXPECT_EQ(dir.read("data/user_data.txt"), c.after);
    }
}

TEST_F(ProfileFixture, WriteDataOnAMissingFileWritesFiveLines) {
    std::string err;
    ASSERT_TRUE(write_data(Player("Neo", 0, "Peru", "1;2;3", "4;5;6"), files, &err)) << err;
    EXPECT_EQ(dir.read("data/user_data.txt"), "Neo\n0\nPeru\n1;2;3\n4;5;6\n");
}

// After a failed save the old profile is complete, with neither a shortened file nor a mix of old
// and new lines.
TEST_F(ProfileFixture, FailedWriteDataLeavesTheOldFileWhole) {
    dir.write("data/user_data.txt", "A\n1\nC\nD\nE\nsix\n");
    files.fail_write_number = 1;
    std::string err;
    EXPECT_FALSE(write_data(Player("Neo", 0, "Peru", "1;2;3", "4;5;6"), files, &err));
    EXPECT_EQ(err, "Input/output error");
    EXPECT_EQ(dir.read("data/user_data.txt"), "A\n1\nC\nD\nE\nsix\n");
}

TEST_F(ProfileFixture, LoadGainWriteKeepsExtraLines) {
    dir.write("data/user_data.txt", "Bob\n10\nJapan\n1;2;3\n4;5;6\nnote 1\r\nnote 2");
    Player p = load();
    // 10 plus this gain is 100000000000000000009, more than 64 bits can hold, so load, addition
    // and save must all work on big numbers. The two notes keep their different endings.
    p.gain_exp(Whole("99999999999999999999"));
    std::string err;
    ASSERT_TRUE(write_data(p, files, &err)) << err;
    EXPECT_EQ(dir.read("data/user_data.txt"),
              "Bob\n100000000000000000009\nJapan\n1;2;3\n4;5;6\nnote 1\r\nnote 2");
    EXPECT_EQ(load().exp, Whole("100000000000000000009"));
}

}  // namespace
}  // namespace numbrook
