// Start-up's profile step: the profile read, and the first-run wizard for a new or damaged one.
#include "numbrook/screens/first_run_wizard.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::FaultyFiles;
using testing::lines;
using testing::MemoryFiles;
using testing::outcome;
using testing::ScriptedConsole;

// Starts from the default settings and changes only the colour switch, so the tests depend on the
// defaults for everything else. The result is returned by value, which gives each test its own
// settings to build a palette from.
Settings settings_with(bool no_color) {
    Settings s = default_settings("/tmp");
    s.set(SettingKey::NoColor, no_color);
    return s;
}

// The order matters: in the wizard's list answer 0 picks Thailand and answer 1 picks Japan, and
// the page text in wizard_rest is written for exactly these two entries.
constexpr const char* two_countries =
    R"([{"name": "Thailand", "code": "TH"}, {"name": "Japan", "code": "JP"}])";

// Member order is part of the set-up. C++ initialises members in the order they are declared, so
// disk must come before files, which wraps it, and setting before pal, which is worked out from
// it.
struct WizardFixture : ::testing::Test {
    MemoryFiles disk;
    FaultyFiles files{disk};
    ScriptedConsole console;
    Settings setting = settings_with(false);
    Palette pal = change_col(setting);

    // Echo puts each scripted answer into the output, which is why the expected transcripts
    // contain the typed text after each prompt. Only the country list is stored here, so a test
    // begins without a profile unless it puts one on the disk itself.
    WizardFixture() {
        console.echo = true;
        disk.put("data/country.json", two_countries);
    }
    // Goes through files rather than disk, so that a fault set on files reaches the code under
    // test. A new Screen is built per call, while disk and console carry over, which lets one test
    // load several times.
    Player load() {
        Screen screen{console, setting, pal};
        return load_profile(screen, files);
    }
};

// Stops before the ">> " prompt because the echoed name differs between tests and is added by the
// caller. The wizard prints this whole block again each time it goes back to ask for the name.
std::string greeting() {
    return lines({"", "Hello There! | Numbrook V.0.4.23", RULE,
                  "This is your first time open this game.", "First, What is your name?", RULE});
}

// The wizard from the name's confirmation on, choosing Thailand.
std::string wizard_rest(const std::string& name) {
    // Only the name varies. The country answers are fixed at 0 and then 1, so a test that picks
    // Japan cannot use this text. The two countries are followed by nine empty lines before the
    // page line, and a change in page layout must be matched here.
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

// Includes the echoed answer 1, so it fits only scripts that confirm with "1" and not with "y".
const std::string confirm_alice = "Are you sure you want this name? ( Alice ) ( Yes 1 | No 0 ) : 1";
// In order: the name, its confirmation, enter, country 0, its confirmation, enter, and a last
// enter for the pause after the save. A new prompt in the wizard would shift every later answer.
const std::vector<std::string> alice_answers = {"Alice", "1", "", "0", "1", "", ""};

TEST_F(WizardFixture, NoFileCreatesTheMarkerRunsTheWizardAndWritesFiveLines) {
    console.feed(alice_answers);
    Player p = load();
    EXPECT_TRANSCRIPT(greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"Write Data Done!, Now You can play game, Enjoy!",
                                 "Press enter key to continue. "}),
                      console.output);
    // The file holds one value per line: name, experience, country, foreground, background. The
    // reader relies on this order.
    EXPECT_EQ(disk.content("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
    EXPECT_EQ(p.name, "Alice");
    EXPECT_EQ(p.exp, 0);
    EXPECT_EQ(p.country, "Thailand");
    EXPECT_EQ(p.col_fg, "255;255;255");
    EXPECT_EQ(p.col_bg, "0;0;0");
    // Nothing may be left over, which shows that the wizard asked exactly seven times.
    EXPECT_TRUE(console.input.empty());
}

TEST_F(WizardFixture, FailedWriteKeepsTheMarkerFileAndThePlayerInMemory) {
    files.fail_write_number = 2;  // creating "E" works, writing the profile fails
    console.feed(alice_answers);
    Player p = load();
    // With the marker still in place, the next start runs the wizard again instead of reading a
    // half-made profile.
    EXPECT_EQ(disk.content("data/user_data.txt"), "E");
    EXPECT_TRANSCRIPT(greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"[Error] Could not write data/user_data.txt (Input/output "
                                 "error); the profile is kept for this run only",
                                 "Press enter key to continue. "}),
                      console.output);
    EXPECT_EQ(p.name, "Alice");
    EXPECT_EQ(p.country, "Thailand");
}

TEST_F(WizardFixture, MarkerFileRunsTheWizardWithoutAMessage) {
    // The marker is a bare "E" with no line end. "E\n" is among the damaged contents in the next
    // test.
    disk.put("data/user_data.txt", "E");
    console.feed(alice_answers);
    load();
    // Comparing the start of the output is enough, since a damage message would come before the
    // greeting.
    EXPECT_EQ(console.output.substr(0, greeting().size()), greeting());
    EXPECT_EQ(disk.content("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
}

TEST_F(WizardFixture, DamagedFilesAreReportedAndReplaced) {
    // Each content breaks one of two rules: there must be at least five lines, and the second must
    // be a whole number. The last one has seven lines but fails on its empty second line, not on
    // its length, because extra lines are accepted in valid files.
    for (std::string content :
         {std::string("E\n"), std::string(""), std::string("\n"), std::string("E\r\n"),
          std::string("Bob\n12\nJapan\n1;1;1\n"), std::string("Bob\n4.2\nJapan\n1;1;1\n2;2;2\n"),
          std::string("Bob\nabc\nJapan\n1;1;1\n2;2;2\n"),
          std::string("Bob\n\nJapan\n1;1;1\n2;2;2\nsix\nseven\n")}) {
        SCOPED_TRACE("\"" + content + "\"");
        // The fixture is shared by all the rounds, and the previous one left a valid profile, so
        // the file is replaced and the output cleared before each load.
        disk.put("data/user_data.txt", content);
        console.output.clear();
        console.feed(alice_answers);
        Player p = load();
        EXPECT_TRANSCRIPT(lines({"Seem Like Your Data File is Corupted"}) + greeting() +
                              lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                              lines({"Write Data Done!, Now You can play game, Enjoy!",
                                     "Press enter key to continue. "}),
                          console.output);
        EXPECT_EQ(disk.content("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
        EXPECT_EQ(p.name, "Alice");
    }
}

TEST_F(WizardFixture, ValidFilesAreReadSilently) {
    // The experience is a Whole because one case has 30 digits, more than a 64-bit integer can
    // hold. That case builds its value from a string for the same reason.
    struct ReadCase {
        std::string content;
        std::string name;
        Whole exp;
        std::string country, fg, bg;
    };
    // The first four cases give the same profile, whatever the line ending, the spaces around 42
    // or a missing final line end. The fifth shows that an empty name, an empty country and a
    // negative number are valid, and that a sixth line is ignored. In the colour cases "1; 2;3"
    // fails because of its space and "256;0;0" because 256 is above 255.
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
        disk.put("data/user_data.txt", c.content);
        console.output.clear();
        Player p = load();
        // No input is fed either, so a wizard started by mistake would end in EndOfInput.
        EXPECT_EQ(console.output, "");
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.exp, c.exp);
        EXPECT_EQ(p.country, c.country);
        EXPECT_EQ(p.col_fg, c.fg);
        EXPECT_EQ(p.col_bg, c.bg);
        EXPECT_EQ(disk.content("data/user_data.txt"), c.content);  // reading never writes
    }
}

TEST_F(WizardFixture, NameConfirmationTakesOnlyExactAnswers) {
    // "Y", "yes" and " 1" are refused and only the question is repeated. "n" goes back to the
    // greeting for a new name, and "y" then confirms just as "1" does.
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

// The name becomes the profile's first line: one with a line break is refused and asked
// for again.
TEST_F(WizardFixture, NameWithALineBreakIsRefusedAndAskedAgain) {
    // A lone carriage return counts because the reader ends lines on it too: "Ann\rX" would come
    // back as the name "Ann" with "X" where the experience belongs. The refusal comes before the
    // confirmation question.
    console.feed({"Ann\rX", "Alice", "1", "", "0", "1", "", ""});
    Player p = load();
    EXPECT_TRANSCRIPT(greeting() + lines({">> Ann\rX", "[Error] A name cannot hold a line break"}) +
                          greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"Write Data Done!, Now You can play game, Enjoy!",
                                 "Press enter key to continue. "}),
                      console.output);
    EXPECT_EQ(p.name, "Alice");
    EXPECT_EQ(disk.content("data/user_data.txt"), "Alice\n0\nThailand\n255;255;255\n0;0;0\n");
}

TEST_F(WizardFixture, EmptyNameIsAccepted) {
    console.feed({"", "1", "", "1", "y", "", ""});
    Player p = load();
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.country, "Japan");
    // The empty first line is the name, and the reader accepts it, so this profile survives the
    // next start.
    EXPECT_EQ(disk.content("data/user_data.txt"), "\n0\nJapan\n255;255;255\n0;0;0\n");
}

TEST_F(WizardFixture, EndOfInputDuringTheWizardThrows) {
    // The script runs out at the confirmation question. The exception must leave load_profile, as
    // treating the end of input as a wrong answer would ask forever.
    console.feed({"Alice"});
    EXPECT_THROW(load(), EndOfInput);
}

// A file that exists but cannot be read.
class UnreadableFiles : public FaultyFiles {
  public:
    using FaultyFiles::FaultyFiles;
    // Only the profile's read fails, so the country list still loads. Writes are not overridden,
    // so the double itself does not protect the file.
    Result<std::string> read(const std::string& path, std::size_t max_size) override {
        if (path == "data/user_data.txt") return fail("Permission denied");
        return FaultyFiles::read(path, max_size);
    }
};

TEST_F(WizardFixture, UnreadableFileIsNeverOverwritten) {
    disk.put("data/user_data.txt", "Bob\n42\nJapan\n1;2;3\n4;5;6\n");
    UnreadableFiles unreadable(disk);
    console.feed(alice_answers);
    // The fixture's load() would pass its own files, so the screen is built by hand here.
    Screen screen{console, setting, pal};
    Player p = load_profile(screen, unreadable);
    EXPECT_TRANSCRIPT(lines({"[Error] Could not read data/user_data.txt (Permission denied); the "
                             "profile is kept for this run only"}) +
                          greeting() + lines({">> Alice", confirm_alice}) + wizard_rest("Alice") +
                          lines({"Press enter key to continue. "}),
                      console.output);
    EXPECT_EQ(disk.content("data/user_data.txt"), "Bob\n42\nJapan\n1;2;3\n4;5;6\n");
    EXPECT_EQ(p.name, "Alice");
    // A later save is refused as well, with the reason of the failed read, so the old profile
    // outlives the whole run.
    EXPECT_EQ(outcome(write_data(p, unreadable)), "failed: Permission denied");
    EXPECT_EQ(disk.content("data/user_data.txt"), "Bob\n42\nJapan\n1;2;3\n4;5;6\n");
}

TEST(ProfileWithoutDataFolder, GoesOnInMemoryWithOneErrorPerFile) {
    MemoryFiles disk;  // no data folder at all
    FaultyFiles files(disk);
    // Without a country list there is nothing to pick or confirm, so five answers are enough where
    // the full wizard takes seven.
    ScriptedConsole console({"Alice", "1", "", "", ""});
    console.echo = true;
    Settings s = settings_with(false);
    Palette pal = change_col(s);
    Screen screen{console, s, pal};
    Player p = load_profile(screen, files);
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
    // The failed saves must not create the folder as a side effect.
    EXPECT_FALSE(disk.has("data"));
}

}  // namespace
}  // namespace numbrook
