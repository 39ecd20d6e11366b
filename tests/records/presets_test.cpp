/*
 * Checks the preset file with its five slots through its whole life: created when missing, read
 * into a Presets value, changed one slot at a time and saved again. A small in-memory folder
 * stands in for the disk, so a test can plant any file text, read it, call store_slot, erase_slot
 * or replace_slot and compare the saved text byte for byte. Presets holds both the parsed slots
 * and the JSON document behind them; the edits go into that document, which is how unknown keys
 * survive a save. The later tests cover damaged files and slots, which are shown as empty and
 * reported in one message.
 */
#include "numbrook/records/presets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numbrook/records/default_data.hpp"
#include "support/doubles.hpp"
#include "support/outcome.hpp"

namespace numbrook {
namespace {

using testing::FaultyFiles;
using testing::MemoryFiles;
using testing::outcome;

// The spacing and key order are part of the expectation, since saved files are compared as plain
// text. An empty slot still carries a full set of values.
const std::string empty_slot = R"({"empty": true, "round": 10, "ran_num": {"1": 0, "2": 10}, )"
                               R"("operation": {"add": "1", "min": "0", "mul": "0", "div": "0"}})";

// A preset file text from the slot texts, after members given as text.
std::string file_of(const std::vector<std::string>& slots, const std::string& before = "") {
    // The text in before goes in as it is, so it has to end with a comma and a space. Passing
    // fewer than five slots gives a file whose last slots are absent.
    std::string s = "{" + before;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (i) s += ", ";
        s += "\"slot" + std::to_string(i) + "\": " + slots[i];
    }
    return s + "}";
}

std::string five_empty() {
    return file_of({empty_slot, empty_slot, empty_slot, empty_slot, empty_slot});
}

// disk holds the contents and files wraps it to inject failures, so disk must be declared first.
// Tests plant content straight on disk, which leaves the first write through files to the code
// being tested.
struct Folder {
    MemoryFiles disk;
    FaultyFiles files{disk};

    // The folder has to exist before a file can be created in it; a bare MemoryFiles without it
    // makes create_missing_presets report an error.
    Folder() { disk.folders.insert("data"); }
    Presets read(const std::string& content) {
        disk.put(preset_path, content);
        return read_presets(files);
    }
    std::string content() const { return disk.content(preset_path); }
    void save(const Presets& p) { EXPECT_EQ(outcome(save_presets(p, files)), "ok"); }
};

// The default exists as ready text and as a document, and both must give the same bytes. The
// created file must also read back without a problem.
TEST(Presets, NewFileHoldsFiveEmptySlots) {
    EXPECT_EQ(default_preset_json(), five_empty());
    EXPECT_EQ(write_json(default_presets_doc()), five_empty());

    Folder f;
    EXPECT_EQ(create_missing_presets(f.files).notice,
              "Created the missing data/preset_data.json with five empty slots.");
    EXPECT_EQ(f.content(), five_empty());
    const Presets p = read_presets(f.files);
    EXPECT_EQ(p.file, PresetFileState::Sound);
    EXPECT_EQ(p.problem, "");
    for (std::size_t i = 0; i < preset_count; ++i) {
        EXPECT_EQ(p.state[i], SlotState::Sound);
        EXPECT_TRUE(p.slot[i].empty);
    }
}

// Even a file that is not JSON counts as existing: it is left alone without a notice, and
// reporting its state is left to read_presets.
TEST(Presets, ExistingFileIsNeverCreatedOver) {
    Folder f;
    f.disk.put(preset_path, "not json");
    EXPECT_EQ(create_missing_presets(f.files).notice, "");
    EXPECT_EQ(f.content(), "not json");

    MemoryFiles no_data_folder;
    EXPECT_EQ(create_missing_presets(no_data_folder).notice,
              "[Error] Cannot create data/preset_data.json: No such file or directory");
}

// Values keep the kind they have in the file and are not converted: "007" stays text with its
// zeros, -5 is a whole number, 2.5 a fraction. The flags follow the order add, min, mul, div, so
// index 1 is "min", a number here, and index 3 is "div".
TEST(Presets, ReadsValuesOfEveryKind) {
    Folder f;
    const Presets p =
        f.read(file_of({R"({"empty": false, "round": "007", "ran_num": {"1": -5, "2": 2.5}, )"
                        R"("operation": {"add": "0", "min": 1, "mul": "1", "div": "y"}})",
                        empty_slot, empty_slot, empty_slot, empty_slot}));
    EXPECT_EQ(p.problem, "");
    const PresetSlot& s = p.slot[0];
    EXPECT_FALSE(s.empty);
    EXPECT_EQ(s.round, SlotValue(std::string("007")));
    EXPECT_EQ(s.lower, SlotValue(Whole(-5)));
    EXPECT_EQ(s.upper, SlotValue(2.5));
    EXPECT_EQ(s.flags[1], SlotValue(Whole(1)));
    EXPECT_EQ(s.flags[3], SlotValue(std::string("y")));
}

TEST(Presets, ExactFileAfterCreateEraseAndEnterCode) {
    Folder f;
    Presets p = f.read(five_empty());

    // Create slot 1 from the start-up configuration, slot 2 from typed values.
    store_slot(p, 0, slot_of(GameConfig{}));
    GameConfig typed;
    typed.noround = std::string("10");
    typed.ran_num1 = std::string("\u0663");
    typed.ran_num2 = std::string("-5");
    typed.minus_key = "y";
    store_slot(p, 1, slot_of(typed));
    f.save(p);
    const std::string slot1 = R"({"empty": false, "round": 10, "ran_num": {"1": 0, "2": 10}, )"
                              R"("operation": {"add": "1", "min": "0", "mul": "0", "div": "0"}})";
    const std::string slot2 =
        R"({"empty": false, "round": "10", "ran_num": {"1": "\u0663", "2": "-5"}, )"
        R"("operation": {"add": "1", "min": "y", "mul": "0", "div": "0"}})";
    EXPECT_EQ(f.content(), file_of({slot1, slot2, empty_slot, empty_slot, empty_slot}));

    // Erase keeps the slot's last values.
    p = read_presets(f.files);
    // Slots are counted from 0, so this is the second slot. Only its "empty" flag changes.
    erase_slot(p, 1);
    f.save(p);
    const std::string erased2 =
        R"({"empty": true, "round": "10", "ran_num": {"1": "\u0663", "2": "-5"}, )"
        R"("operation": {"add": "1", "min": "y", "mul": "0", "div": "0"}})";
    EXPECT_EQ(f.content(), file_of({slot1, erased2, empty_slot, empty_slot, empty_slot}));

    // A decoded code replaces the slot whole, in the fixed key order.
    p = read_presets(f.files);
    // The round and limits that were typed texts become numbers again, and nothing of the erased
    // values is left.
    replace_slot(p, 1, *decode_share_code("22530122121211"));
    f.save(p);
    const std::string coded2 = R"({"empty": false, "round": 25, "ran_num": {"1": -12, "2": 12}, )"
                               R"("operation": {"add": "1", "min": "2", "mul": "1", "div": "1"}})";
    EXPECT_EQ(f.content(), file_of({slot1, coded2, empty_slot, empty_slot, empty_slot}));
}

// Storing changes values where they stand instead of building a new slot. Only the round, the
// lower limit, "div" and "empty" differ afterwards; "version", "note", "x", the extra "3" and the
// unusual key order come through unchanged.
TEST(Presets, KeysItDoesNotKnowAndTheirOrderAreKept) {
    Folder f;
    const std::string odd_slot =
        R"({"operation": {"div": "0", "mul": "0", "x": "kept", "min": "0", "add": "1"}, )"
        R"("note": [1, {"a": null}], "ran_num": {"2": 10, "1": 0, "3": 3}, "round": 10, )"
        R"("empty": true})";
    Presets p = f.read(
        file_of({empty_slot, odd_slot, empty_slot, empty_slot, empty_slot}, R"("version": 2, )"));
    EXPECT_EQ(p.problem, "");
    GameConfig c;
    c.noround = Whole(25);
    c.ran_num1 = Whole(-12);
    c.div_key = "1";
    store_slot(p, 1, slot_of(c));
    f.save(p);
    const std::string stored =
        R"({"operation": {"div": "1", "mul": "0", "x": "kept", "min": "0", "add": "1"}, )"
        R"("note": [1, {"a": null}], "ran_num": {"2": 10, "1": -12, "3": 3}, "round": 25, )"
        R"("empty": false})";
    EXPECT_EQ(f.content(), file_of({empty_slot, stored, empty_slot, empty_slot, empty_slot},
                                   R"("version": 2, )"));
}

// The change lives only in p until the save succeeds, so the failed one leaves the file as it was
// before.
TEST(Presets, FailedWriteLeavesTheOldFile) {
    Folder f;
    Presets p = f.read(five_empty());
    store_slot(p, 2, slot_of(GameConfig{}));
    f.files.fail_write_number = 1;
    EXPECT_EQ(outcome(save_presets(p, f.files)), "failed: Input/output error");
    EXPECT_EQ(f.content(), five_empty());
}

// When the file as a whole is unusable, the document in memory is replaced by the default with
// five empty slots. Saving any slot would then overwrite the old content, so write_drops_data is
// true for each of them. A missing file has nothing to lose and causes no message.
TEST(Presets, FilesThatCannotBeRead) {
    struct Case {
        std::string content;
        std::string problem;
    };
    const std::string tail = "; the slots are shown as empty";
    const std::vector<Case> cases = {
        {"not json",
         "[Error] data/preset_data.json is not valid JSON (Invalid value at offset "
         "1)" +
             tail},
        {"",
         "[Error] data/preset_data.json is not valid JSON (The document is empty at offset "
         "0)" +
             tail},
        {"[1, 2]", "[Error] data/preset_data.json does not hold a JSON object" + tail},
        {std::string(max_preset_file + 1, ' '),
         "[Error] Could not read data/preset_data.json (is larger than 1048576 bytes)" + tail},
    };
    for (const Case& c : cases) {
        // The trace shows only the first ten characters, because one case is over a million bytes
        // long.
        SCOPED_TRACE(c.content.substr(0, 10));
        Folder f;
        const Presets p = f.read(c.content);
        EXPECT_EQ(p.file, PresetFileState::Unusable);
        EXPECT_EQ(p.problem, c.problem);
        for (std::size_t i = 0; i < preset_count; ++i) {
            EXPECT_TRUE(p.slot[i].empty);
            EXPECT_TRUE(write_drops_data(p, i));
        }
        EXPECT_EQ(write_json(p.doc), five_empty());
    }

    Folder unreadable;
    unreadable.disk.put(preset_path, five_empty());
    unreadable.disk.unreadable.insert(preset_path);
    EXPECT_EQ(read_presets(unreadable.files).problem,
              "[Error] Could not read data/preset_data.json (Permission denied)" + tail);

    Folder missing;
    const Presets p = read_presets(missing.files);
    EXPECT_EQ(p.file, PresetFileState::Missing);
    EXPECT_EQ(p.problem, "");
    EXPECT_FALSE(write_drops_data(p, 0));
}

TEST(Presets, SlotsThatCannotBeRead) {
    struct Case {
        std::string slot;
        std::string why;
    };
    // Checks run in the order empty, round, ran_num, operation, and only the first fault is named.
    // The third case also lacks "1" and "2" in "ran_num", yet just the wrong "empty" is reported.
    const std::vector<Case> cases = {
        {"5", "is not an object"},
        {R"({"empty": true, "ran_num": {"1": 0, "2": 10}, "operation": {}})", R"(has no "round")"},
        {R"({"empty": "false", "round": 1, "ran_num": {}, "operation": {}})",
         R"("empty" is not true or false)"},
        {R"({"empty": false, "round": null, "ran_num": {}, "operation": {}})",
         R"("round" is not a number or a text)"},
        {R"({"empty": false, "round": 1, "ran_num": [0, 10], "operation": {}})",
         R"("ran_num" is not an object)"},
        {R"({"empty": false, "round": 1, "ran_num": {"2": 10}, "operation": {}})",
         R"("ran_num" has no "1")"},
        {R"({"empty": false, "round": 1, "ran_num": {"1": 0, "2": true}, "operation": {}})",
         R"("ran_num" "2" is not a number or a text)"},
        {R"({"empty": false, "round": 1, "ran_num": {"1": 0, "2": 1}, )"
         R"("operation": {"add": "1", "min": "0", "mul": "0"}})",
         R"("operation" has no "div")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        Folder f;
        const Presets p = f.read(file_of({empty_slot, empty_slot, c.slot, empty_slot, empty_slot}));
        // A bad slot does not spoil the file: the file state stays sound, and only a write to that
        // slot would lose data. The message counts slots from 1, so "slot2" is called Slot 3.
        EXPECT_EQ(p.file, PresetFileState::Sound);
        EXPECT_EQ(p.state[2], SlotState::Broken);
        EXPECT_EQ(p.problem, "[Error] data/preset_data.json: Slot 3 (\"slot2\") " + c.why +
                                 "; it is shown as empty");
        EXPECT_TRUE(write_drops_data(p, 2));
        EXPECT_FALSE(write_drops_data(p, 1));
    }
}

TEST(Presets, BrokenAndAbsentSlotsAreReplacedWholeOthersKept) {
    Folder f;
    const std::string broken = R"({"round": 7, "mine": true})";
    // Three slots are given, so the last two are absent. All faults are joined into one message.
    // An absent slot differs from a broken one in that writing to it loses nothing.
    Presets p = f.read(file_of({empty_slot, broken, empty_slot}));
    EXPECT_EQ(p.problem,
              "[Error] data/preset_data.json: Slot 2 (\"slot1\") has no \"empty\"; Slot 4 "
              "(\"slot3\") is missing; Slot 5 (\"slot4\") is missing; they are shown as empty");
    EXPECT_EQ(p.state[1], SlotState::Broken);
    EXPECT_EQ(p.state[3], SlotState::Absent);
    EXPECT_FALSE(write_drops_data(p, 3));

    // A write to another slot keeps the broken one as it was.
    store_slot(p, 0, slot_of(GameConfig{}));
    // Erasing an absent slot adds it as an empty one at the end of the document. "slot3" was not
    // touched and stays absent.
    erase_slot(p, 4);
    f.save(p);
    const std::string slot1 = R"({"empty": false, "round": 10, "ran_num": {"1": 0, "2": 10}, )"
                              R"("operation": {"add": "1", "min": "0", "mul": "0", "div": "0"}})";
    std::string want = file_of({slot1, broken, empty_slot});
    // The new member goes in just before the closing brace, which is the last character.
    want.insert(want.size() - 1, ", \"slot4\": " + empty_slot);
    EXPECT_EQ(f.content(), want);

    // Writing the broken slot itself replaces it whole.
    p = read_presets(f.files);
    // Erasing a sound slot keeps its old values, but here there is no complete set to keep. The
    // round of 7 and the unknown key "mine" are both dropped.
    erase_slot(p, 1);
    EXPECT_EQ(write_json(*p.doc.find("slot1")), empty_slot);
}

}  // namespace
}  // namespace numbrook
