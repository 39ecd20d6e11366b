// The Save Slot screen: drawing, create, use, erase, share, enter code, and damaged files.
#include "numbrook/screens/preset_slots.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "numbrook/records/default_data.hpp"
#include "numbrook/records/presets.hpp"
#include "numbrook/screens/game_options.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

struct Slots : ScreenHarness {
    using ScreenHarness::ScreenHarness;
    // Runs the screen on these lines; all of them must be read.
    void run(std::vector<std::string> input) {
        console.feed(std::move(input));
        preset_slots_screen(app);
        EXPECT_TRUE(console.input.empty()) << "input left over";
    }
    std::string file() const { return disk.content(preset_path); }
};

const std::string start_row = "10  |  0 - 10  |  A - - -";

// One drawing without colour: the five slot rows ("" for an empty slot), the current
// configuration, and the typed command after the prompt.
std::string screen(const std::vector<std::string>& rows, const std::string& typed,
                   const std::string& current = start_row) {
    std::string s = lines({"", "Save Slot" + std::string(29, ' ') + "(x,-)", RULE,
                           "Slot N -  Round  |  Range  |  Mode", ""});
    for (std::size_t i = 0; i < preset_count; ++i) {
        const std::string row = i < rows.size() && !rows[i].empty() ? rows[i] : "[ Empty ]";
        s += "Slot " + std::to_string(i + 1) + " -  " + row + "\n";
    }
    return s + lines({"", "Current-  " + current, "", "(c , +) - Create Slot", "(u , *) - Use Slot",
                      "(e , /) - Erase Slot", "(s) - Share Preset | (n) - Enter Code", "",
                      ">> (Action) (SlotNumber)", RULE, ">> " + typed});
}
std::string empty_screen(const std::string& typed) {
    return screen({}, typed);
}

const std::string empty_slot = R"({"empty": true, "round": 10, "ran_num": {"1": 0, "2": 10}, )"
                               R"("operation": {"add": "1", "min": "0", "mul": "0", "div": "0"}})";
const std::string start_slot = R"({"empty": false, "round": 10, "ran_num": {"1": 0, "2": 10}, )"
                               R"("operation": {"add": "1", "min": "0", "mul": "0", "div": "0"}})";

std::string file_of(const std::vector<std::string>& slots) {
    std::string s = "{";
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i) s += ", ";
        s += "\"slot" + std::to_string(i) + "\": " + slots[i];
    }
    return s + "}";
}

const std::string preset_invalid = "[Error] Invalid Input\n";
const std::string cannot_encode = "[Error] Can't encode numbers\n";
const std::string cannot_decode = "[Error] Can't Decode the code\n";
const std::string occupied = "[Error] This slot is occupied\n";

TEST(PresetSlots, EmptySlotsAndLeaving) {
    for (const std::string leave : {"x", "-"}) {
        Slots h;
        h.run({leave});
        EXPECT_TRANSCRIPT(empty_screen(leave), h.console.output);
        EXPECT_EQ(h.file(), default_preset_json());
    }
}

TEST(PresetSlots, ColouredScreen) {
    Slots h(true);
    // A number flag 1 is not the text "1": its mark is off.
    h.disk.put(preset_path,
               file_of({empty_slot,
                        R"({"empty": false, "round": "05", "ran_num": {"1": -3, "2": 4.5}, )"
                        R"("operation": {"add": "0", "min": "1", "mul": 1, "div": "1"}})",
                        empty_slot, empty_slot, empty_slot}));
    h.run({"x"});
    const std::string dash = fg256("8", "-");  // also the mark of an operation that is off
    auto slot = [&](int n) { return "Slot " + std::to_string(n) + " " + dash + "  "; };
    const std::string empty = fg256("8", "[ Empty ]");
    EXPECT_TRANSCRIPT(
        lines({"",
               "Save Slot" + std::string(29, ' ') + "\x1b[38;5;15m\x1b[48;5;196m(x,-)\x1b[0m",
               RULE,
               "Slot N " + dash + "  " + fg256("196", "Round") + "  |  " + fg256("226", "Range") +
                   "  |  " + fg256("51", "Mode"),
               "",
               slot(1) + empty,
               slot(2) + fg256("196", "05") + "  |  " + fg256("226", "-3") + " - " +
                   fg256("226", "4.5") + "  |  " + dash + " " + fg256("51", "S") + " " + dash +
                   " " + fg256("51", "D"),
               slot(3) + empty,
               slot(4) + empty,
               slot(5) + empty,
               "",
               "Current" + dash + "  " + fg256("196", "10") + "  |  " + fg256("226", "0") + " - " +
                   fg256("226", "10") + "  |  " + fg256("51", "A") + " " + dash + " " + dash + " " +
                   dash,
               "",
               "(c , +) - Create Slot",
               "(u , *) - Use Slot",
               "(e , /) - Erase Slot",
               "(s) - Share Preset | (n) - Enter Code",
               "",
               ">> (Action) (SlotNumber)",
               RULE,
               ">> x"}),
        h.console.output);
}

TEST(PresetSlots, ControlCharactersFromTheFileAreNotPrinted) {
    Slots h;
    h.disk.put(preset_path,
               file_of({R"({"empty": false, "round": "\u001b[2J", "ran_num": {"1": "\u0085", )"
                        R"("2": "\t5"}, "operation": {"add": "1", "min": "0", "mul": "0", )"
                        R"("div": "0"}})",
                        empty_slot, empty_slot, empty_slot, empty_slot}));
    h.run({"x"});
    EXPECT_TRANSCRIPT(screen({"\ufffd[2J  |  \ufffd - \ufffd5  |  A - - -"}, "x"),
                      h.console.output);
}

TEST(PresetSlots, CreateFromStartUpThenShare) {
    Slots h;
    h.run({"c 1", "s 1", "", "x"});
    EXPECT_TRANSCRIPT(empty_screen("c 1") + screen({start_row}, "s 1") +
                          "Code : 210102101000\nPress enter key to exit. \n" +
                          screen({start_row}, "x"),
                      h.console.output);
    EXPECT_EQ(h.file(), file_of({start_slot, empty_slot, empty_slot, empty_slot, empty_slot}));
}

// Every command reaches each of the five slots: create, share, erase, enter a code, use.
TEST(PresetSlots, EveryCommandReachesEverySlot) {
    for (std::size_t n = 1; n <= preset_count; ++n) {
        const std::string k = std::to_string(n);
        SCOPED_TRACE("slot " + k);
        Slots h;
        std::vector<std::string> rows(n);
        rows[n - 1] = start_row;
        std::vector<std::string> slots(preset_count, empty_slot);
        slots[n - 1] = start_slot;
        h.run({"c " + k, "s " + k, "", "e " + k, "n " + k, "210102101000", "u " + k});
        EXPECT_TRANSCRIPT(empty_screen("c " + k) + screen(rows, "s " + k) +
                              "Code : 210102101000\nPress enter key to exit. \n" +
                              screen(rows, "e " + k) + empty_screen("n " + k) +
                              "Input the code here >> 210102101000\n" + screen(rows, "u " + k),
                          h.console.output);
        EXPECT_EQ(h.file(), file_of(slots));
    }
}

// A share code carries a slot's texts as the file holds them; printed, their control
// characters show as U+FFFD.
TEST(PresetSlots, ShareCodeIsPrintedWithoutControlCharacters) {
    Slots h;
    h.disk.put(preset_path,
               file_of({R"({"empty": false, "round": "\u001b[2J", "ran_num": {"1": "\u0007", )"
                        R"("2": "\u009b1"}, "operation": {"add": "1", "min": "0", "mul": "0", )"
                        R"("div": "\u007f"}})",
                        empty_slot, empty_slot, empty_slot, empty_slot}));
    h.run({"s 1", "", "x"});
    const std::string row = "\ufffd[2J  |  \ufffd - \ufffd1  |  A - - -";
    EXPECT_TRANSCRIPT(screen({row}, "s 1") +
                          "Code : 4\ufffd[2J1\ufffd2\ufffd11000\nPress enter key to exit. \n" +
                          screen({row}, "x"),
                      h.console.output);
}

TEST(PresetSlots, CreateKeepsTypedTextsAndOverwritesWithoutAsking) {
    Slots h;
    h.disk.put(preset_path, file_of({empty_slot, empty_slot, start_slot, empty_slot, empty_slot}));
    GameConfig& c = h.app.config;
    c.noround = std::string("10");
    c.ran_num1 = std::string("07");
    c.ran_num2 = std::string("-1");
    c.add_key = "y";
    c.div_key = "1";
    const std::string row = "10  |  07 - -1  |  - - - D";
    h.run({"create 3", "s 3 more", "", "x"});
    EXPECT_TRANSCRIPT(
        screen({"", "", start_row}, "create 3", row) + screen({"", "", row}, "s 3 more", row) +
            "Code : 2102072010001\nPress enter key to exit. \n" + screen({"", "", row}, "x", row),
        h.console.output);
    EXPECT_EQ(h.file(),
              file_of({empty_slot, empty_slot,
                       R"({"empty": false, "round": "10", "ran_num": {"1": "07", "2": "-1"}, )"
                       R"("operation": {"add": "y", "min": "0", "mul": "0", "div": "1"}})",
                       empty_slot, empty_slot}));
}

TEST(PresetSlots, UseCopiesTheSlotAndLeaves) {
    Slots h;
    h.disk.put(preset_path,
               file_of({empty_slot,
                        R"({"empty": false, "round": "25", "ran_num": {"1": -12, "2": 12.9}, )"
                        R"("operation": {"add": "0", "min": 1, "mul": "2", "div": "1"}})",
                        empty_slot, empty_slot, empty_slot}));
    h.app.config.mode = "1";
    const std::string row = "25  |  -12 - 12.9  |  - - - D";
    h.run({"u 1", "u 2"});
    EXPECT_TRANSCRIPT(screen({"", row}, "u 1") + "[Error] You can't use the empty slot\n" +
                          screen({"", row}, "u 2"),
                      h.console.output);
    const GameConfig& c = h.app.config;
    EXPECT_EQ(c.noround, ConfigNumber(Whole(25)));
    EXPECT_EQ(c.ran_num1, ConfigNumber(Whole(-12)));
    EXPECT_EQ(c.ran_num2, ConfigNumber(Whole(12)));
    EXPECT_EQ(c.add_key, "0");
    EXPECT_EQ(c.minus_key, "1");
    EXPECT_EQ(c.muti_key, "2");
    EXPECT_EQ(c.div_key, "1");
    EXPECT_EQ(c.mode, "1");
}

TEST(PresetSlots, UseOfAValueThatIsNotWholeLeavesHalfCopied) {
    Slots h;
    h.disk.put(preset_path,
               file_of({R"({"empty": false, "round": 7, "ran_num": {"1": "x", "2": 9}, )"
                        R"("operation": {"add": "0", "min": "1", "mul": "0", "div": "0"}})",
                        empty_slot, empty_slot, empty_slot, empty_slot}));
    h.run({"u 1"});
    EXPECT_TRANSCRIPT(
        screen({"7  |  x - 9  |  - S - -"}, "u 1") + "[Error] Can't put data to slot.\n",
        h.console.output);
    EXPECT_EQ(h.app.config.noround, ConfigNumber(Whole(7)));
    EXPECT_EQ(h.app.config.ran_num1, ConfigNumber(Whole(0)));
    EXPECT_EQ(h.app.config.add_key, "1");
}

TEST(PresetSlots, EraseKeepsValuesAndAnEmptySlotIsNoError) {
    Slots h;
    h.disk.put(preset_path, file_of({start_slot, empty_slot, empty_slot, empty_slot, empty_slot}));
    const int writes = h.files.writes;
    h.run({"e 1", "e 3", "x"});
    EXPECT_TRANSCRIPT(screen({start_row}, "e 1") + empty_screen("e 3") + empty_screen("x"),
                      h.console.output);
    EXPECT_EQ(h.files.writes, writes + 2);
    EXPECT_EQ(h.file(), default_preset_json());
}

TEST(PresetSlots, EnterCode) {
    Slots h;
    h.run({"n 2", "2 10 10 2 10 1000 99", "n 2", "n 3", "210102101200", "u 3"});
    const std::string flag2 = "10  |  0 - 10  |  A - - -";
    EXPECT_TRANSCRIPT(empty_screen("n 2") + "Input the code here >> 2 10 10 2 10 1000 99\n" +
                          screen({"", start_row}, "n 2") + occupied +
                          screen({"", start_row}, "n 3") + "Input the code here >> 210102101200\n" +
                          screen({"", start_row, flag2}, "u 3"),
                      h.console.output);
    EXPECT_EQ(h.file(),
              file_of({empty_slot, start_slot,
                       R"({"empty": false, "round": 10, "ran_num": {"1": 0, "2": 10}, )"
                       R"("operation": {"add": "1", "min": "2", "mul": "0", "div": "0"}})",
                       empty_slot, empty_slot}));
    // The flag "2" is stored as it came and counts as off.
    EXPECT_EQ(h.app.config.minus_key, "2");
    EXPECT_EQ(enabled_operations(h.app.config), std::vector<Operation>{Operation::Add});
}

TEST(PresetSlots, CodesThatDoNotDecodeChangeNothing) {
    for (const std::string code : {"", "abc", "21010210100", "9123", "010102101000", "2\t10"}) {
        SCOPED_TRACE(code);
        Slots h;
        const int writes = h.files.writes;
        h.run({"n 1", code, "x"});
        EXPECT_TRANSCRIPT(empty_screen("n 1") + "Input the code here >> " + code + "\n" +
                              cannot_decode + empty_screen("x"),
                          h.console.output);
        EXPECT_EQ(h.files.writes, writes);
        EXPECT_EQ(h.file(), default_preset_json());
    }
}

TEST(PresetSlots, CommandsThatDoNothing) {
    struct Case {
        std::string line, message;
    };
    const std::vector<Case> cases = {
        {"c1", preset_invalid},
        {"c", preset_invalid},
        {"+ 1", preset_invalid},
        {"* 1", preset_invalid},
        {"/ 1", preset_invalid},
        {"x 1", preset_invalid},
        {"x ", preset_invalid},
        {"", preset_invalid},
        {"C 1", preset_invalid},
        {"c x", preset_invalid},
        {"c  1", preset_invalid},
        {"c 0", preset_invalid},
        {"c 6", preset_invalid},
        {"e 0", preset_invalid},
        {"e 99999999999999999999", preset_invalid},
        {"u 6", preset_invalid},
        {"u -1", preset_invalid},
        {"u 1", "[Error] You can't use the empty slot\n"},
        {"z 1", preset_invalid},
        {"s 1", "[Error] You can't encode empty slot\n"},
        {"s 0", cannot_encode},
        {"share 6", cannot_encode},
        {"n 6", cannot_decode},
        {"n -2", cannot_decode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\"");
        Slots h;
        const int writes = h.files.writes;
        h.run({c.line, "x"});
        EXPECT_TRANSCRIPT(empty_screen(c.line) + c.message + empty_screen("x"), h.console.output);
        EXPECT_EQ(h.files.writes, writes);
        EXPECT_EQ(h.app.config.noround, ConfigNumber(Whole(10)));
    }
}

TEST(PresetSlots, ShareOfAFieldTooLongForTheCode) {
    Slots h;
    h.app.config.noround = Whole(1234567890);
    const std::string row = "1234567890  |  0 - 10  |  A - - -";
    h.run({"c 1", "s 1", "x"});
    EXPECT_TRANSCRIPT(screen({}, "c 1", row) + screen({row}, "s 1", row) + cannot_encode +
                          screen({row}, "x", row),
                      h.console.output);
}

TEST(PresetSlots, FailedWritesChangeNothing) {
    Slots h;
    h.files.fail_write_number = h.files.writes + 1;
    h.run({"c 1", "x"});
    EXPECT_TRANSCRIPT(empty_screen("c 1") + preset_invalid + empty_screen("x"), h.console.output);
    EXPECT_EQ(h.file(), default_preset_json());

    Slots code;
    code.files.fail_write_number = code.files.writes + 1;
    code.run({"n 1", "210102101000", "x"});
    EXPECT_TRANSCRIPT(empty_screen("n 1") + "Input the code here >> 210102101000\n" +
                          cannot_decode + empty_screen("x"),
                      code.console.output);
    EXPECT_EQ(code.file(), default_preset_json());
}

TEST(PresetSlots, MissingFileIsCreated) {
    Slots h;
    h.disk.files.erase(preset_path);
    h.run({"x"});
    EXPECT_TRANSCRIPT(
        "Created the missing data/preset_data.json with five empty slots.\n" + empty_screen("x"),
        h.console.output);
    EXPECT_EQ(h.file(), default_preset_json());
}

TEST(PresetSlots, FileThatIsNotJsonIsReplacedOnlyWhenConfirmed) {
    Slots h;
    h.disk.put(preset_path, "not json");
    const std::string problem =
        "[Error] data/preset_data.json is not valid JSON (Invalid value at offset 1); the slots "
        "are shown as empty\n";
    const std::string ask =
        "data/preset_data.json cannot be read as preset slots; writing replaces all it holds. "
        "Write it anyway? ( Yes 1 | No 0 ) : ";
    h.run({"c 1", "maybe", "0", "n 2", "210102101000", "n", "e 1", "1", "x"});
    EXPECT_TRANSCRIPT(problem + empty_screen("c 1") + ask + "maybe\n" + preset_invalid + ask +
                          "0\n" + problem + empty_screen("n 2") +
                          "Input the code here >> 210102101000\n" + ask + "n\n" + problem +
                          empty_screen("e 1") + ask + "1\n" + empty_screen("x"),
                      h.console.output);
    EXPECT_EQ(h.file(), default_preset_json());
}

TEST(PresetSlots, BrokenSlotIsKeptUnlessItsReplacementIsConfirmed) {
    Slots h;
    const std::string broken = R"({"round": 25, "ran_num": {"1": 1, "2": 5}})";
    h.disk.put(preset_path, file_of({empty_slot, broken, empty_slot, empty_slot, empty_slot}));
    const std::string problem =
        "[Error] data/preset_data.json: Slot 2 (\"slot1\") has no \"empty\"; it is shown as "
        "empty\n";
    const std::string ask =
        "Slot 2 in data/preset_data.json cannot be read; writing replaces what it holds. "
        "Write it anyway? ( Yes 1 | No 0 ) : ";
    h.run({"c 1", "c 2", "n", "e 1", "c 2", "y", "x"});
    EXPECT_TRANSCRIPT(problem + empty_screen("c 1") + problem + screen({start_row}, "c 2") + ask +
                          "n\n" + problem + screen({start_row}, "e 1") + problem +
                          empty_screen("c 2") + ask + "y\n" + screen({"", start_row}, "x"),
                      h.console.output);
    EXPECT_EQ(h.file(), file_of({empty_slot, start_slot, empty_slot, empty_slot, empty_slot}));
}

// A console that lets a test change the files while the player types a code.
struct EditingConsole : ScriptedConsole {
    std::function<void()> at_code_prompt;
    std::optional<std::string> read_line() override {
        const std::string prompt = "Input the code here >> ";
        if (at_code_prompt && output.size() >= prompt.size() &&
            output.compare(output.size() - prompt.size(), prompt.size(), prompt) == 0)
            at_code_prompt();
        return ScriptedConsole::read_line();
    }
};

TEST(PresetSlots, SlotFilledElsewhereWhileACodeIsTypedIsKept) {
    EditingConsole console;
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    MemoryFiles disk;
    FakeHttps https;
    App app(Seams{console, clock, calendar, random, disk, https});
    app.setting = default_settings(disk.root());
    app.setting.set(SettingKey::NoColor, true);
    disk.put(preset_path, default_preset_json());
    const std::string other = file_of({start_slot, start_slot, empty_slot, empty_slot,
                                       R"({"empty": true, "round": 1, "ran_num": {"1": 2, )"
                                       R"("2": 3}, "operation": {"add": "0", "min": "0", )"
                                       R"("mul": "0", "div": "1"}, "mine": 1})"});
    console.at_code_prompt = [&] { disk.put(preset_path, other); };
    console.feed({"n 2", "22530122121111", "x"});
    preset_slots_screen(app);
    EXPECT_EQ(disk.content(preset_path), other);
    EXPECT_NE(console.output.find("Input the code here >> " + occupied), std::string::npos)
        << console.output;
}

TEST(PresetSlots, CodeSharedFromOneProfileGivesTheSameConfigurationInAnother) {
    Slots first;
    first.app.config.noround = std::string("25");
    first.app.config.ran_num1 = std::string("-12");
    first.app.config.ran_num2 = Whole(12);
    first.app.config.minus_key = "1";
    first.app.config.muti_key = "1";
    first.run({"c 1", "s 1", "", "x"});
    const std::string out = first.console.output;
    const std::size_t at = out.find("Code : ");
    ASSERT_NE(at, std::string::npos);
    const std::string code = out.substr(at + 7, out.find('\n', at) - at - 7);
    EXPECT_EQ(code, "22530122121110");

    Slots second;
    second.app.player = Player("Other", 5000, "Japan", "1;2;3", "4;5;6");
    second.disk.put(profile_path, "Other\n5000\nJapan\n1;2;3\n4;5;6\n");
    second.app.config.add_key = "0";
    second.run({"n 4", code, "u 4"});
    const GameConfig& a = first.app.config;
    const GameConfig& b = second.app.config;
    for (auto [x, y] : {std::pair{&a.noround, &b.noround}, std::pair{&a.ran_num1, &b.ran_num1},
                        std::pair{&a.ran_num2, &b.ran_num2}})
        EXPECT_EQ(config_whole(*x), config_whole(*y));
    EXPECT_EQ(b.add_key, a.add_key);
    EXPECT_EQ(b.minus_key, a.minus_key);
    EXPECT_EQ(b.muti_key, a.muti_key);
    EXPECT_EQ(b.div_key, a.div_key);
}

TEST(PresetSlots, OpenedFromTheGameOptionsMenu) {
    for (const std::string key : {"a", "*"}) {
        Slots h;
        h.console.feed({key, "u 1", "x"});
        h.disk.put(preset_path,
                   file_of({R"({"empty": false, "round": 3, "ran_num": {"1": 1, "2": 2}, )"
                            R"("operation": {"add": "0", "min": "0", "mul": "1", "div": "0"}})",
                            empty_slot, empty_slot, empty_slot, empty_slot}));
        EXPECT_EQ(game_options_menu(h.app), OptionsChoice::Back);
        EXPECT_NE(h.console.output.find(">> u 1\n\nGame Options"), std::string::npos)
            << h.console.output;
        EXPECT_NE(
            h.console.output.find("(1) - Total Round  : [ 3 ]\n(2) - Number Range : [ 1 - 2 ]"),
            std::string::npos);
    }
}

}  // namespace
}  // namespace numbrook::testing
