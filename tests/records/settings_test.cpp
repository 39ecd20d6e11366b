/*
 * Checks how the settings travel between memory and data/setting.json, and how values of
 * unexpected kinds are read. Most tests build a Folder, put a file text in its temporary
 * directory, load it and then compare the values, the printed notice and the bytes left on disk.
 * Expected texts come from default_line and file_with, which spell out the one-line form the
 * program writes. FaultyFiles counts reads and writes and can fail a chosen one, so a test sets
 * the number of the failing call just before making it. The last tests need no file and check the
 * conversions from a stored value to on/off, whole and real.
 */
#include "numbrook/records/settings.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "support/doubles.hpp"

namespace numbrook {
namespace {

using testing::FaultyFiles;
using testing::outcome;
using testing::ScriptedConsole;
using testing::TempDir;

// Loads the settings and prints the notice, as start-up does.
Settings load_setting(Files& files, ScriptedConsole& console) {
    // The qualified name is needed: the helper has the same name, and inside it a plain call would
    // find the helper, which takes two arguments.
    auto [s, notice] = numbrook::load_setting(files);
    if (!notice.empty()) console.write(notice + "\n");
    return s;
}

// The file the program writes with the defaults, for a program folder `dir`.
std::string default_line(const std::string& dir) {
    // The folder goes in without JSON escaping, so this works only for paths that need none; the
    // test of a non-ASCII folder spells out its own text.
    return R"({"CheckNum1IsGreaterNum2": true, "CheckNum2IsGreaterNum1": false, "CheckAnsIs1": true, )"
           R"("MaxComboScore": 5, "PersentTorrance": 25, "PauseFinishDur": 1.5, "OptionsItemDis": 6, )"
           R"("16Color": false, "NoColor": false, "PathData": ")" +
           dir + R"(/data", "ConfirmExit": true, "DevMode": false})";
}

// A settings file as the program writes it, with one member's value text replaced.
std::string file_with(const std::string& dir, const std::string& key, const std::string& value) {
    std::string text = default_line(dir);
    // Looks for the key with its quotes, colon and space, so a key is not found inside a longer
    // one, such as a NoColor within another name.
    std::size_t at = text.find("\"" + key + "\": ");
    EXPECT_NE(at, std::string::npos) << key;
    // Skips two quotes, the colon and the space, which makes key.size() + 4 from the opening quote
    // of the key to the first character of the value.
    std::size_t start = at + key.size() + 4;
    std::size_t end = text.find_first_of(",}", start);
    // A quoted value may itself hold a comma or a brace, so it ends at the quote that stands
    // before the comma. This needs another member after it, which holds for PathData, the one
    // quoted value in the default line.
    if (text[start] == '"') end = text.find("\", ", start) + 1;
    return text.replace(start, end - start, value);
}

// A program folder of its own for each test. dir is declared before files because files is built
// from its path.
struct Folder {
    TempDir dir;
    FaultyFiles files{dir.path()};
    ScriptedConsole console;

    Settings load(const std::string& content) {
        // Writes through dir and not through files, so the setup does not raise files.writes or
        // use up a planned failure.
        dir.write(setting_path, content);
        return load_setting(files, console);
    }
};

// Each setting is found by its own file key, and only by it: no two rows share a key.
TEST(SettingsTable, EachRowIsFoundByItsFileKey) {
    // The index is cast to SettingKey, so the rows of the table must stand in the order of the
    // enum. A row put in the wrong place fails here.
    for (std::size_t i = 0; i < setting_count; ++i)
        EXPECT_EQ(setting_key_of(setting_table[i].file_key), static_cast<SettingKey>(i))
            << setting_table[i].file_key;
    EXPECT_EQ(setting_key_of("NoSuchKey"), std::nullopt);
    EXPECT_EQ(setting_key_of("nocolor"), std::nullopt);
    EXPECT_EQ(setting_key_of("Color16"), std::nullopt);  // the code's name, not the file's
}

TEST(SettingsFile, DefaultsWriteTheExactLine) {
    Settings s = default_settings("/home/player/quiz");
    EXPECT_EQ(setting_json(s), default_line("/home/player/quiz"));
    EXPECT_EQ(std::get<std::string>(s.get(SettingKey::PathData)), "/home/player/quiz/data");
    // A new Settings starts with its current values equal to its defaults; reset_setting later
    // goes back to those.
    EXPECT_EQ(s.value, s.setting_default);
}

TEST(SettingsFile, NonAsciiFolderIsEscaped) {
    Settings s = default_settings("/home/\xC3\xA9t\xC3\xA9");
    EXPECT_NE(setting_json(s).find(R"("PathData": "/home/\u00e9t\u00e9/data")"), std::string::npos);
}

TEST(SettingsFile, LoadSaveRoundTripKeepsKindsAndValues) {
    Folder f;
    // Many of these values differ in kind from their defaults, and the spelling shows the kind:
    // 10.0 must not become 10, the whole 2 must not become 2.0, and the number of thirty digits
    // must keep them all. PathData has to name this very folder, since loading recomputes it and
    // another path would not come back.
    std::string text =
        R"({"CheckNum1IsGreaterNum2": false, "CheckNum2IsGreaterNum1": 1, "CheckAnsIs1": "no", )"
        R"("MaxComboScore": 123456789012345678901234567890, "PersentTorrance": 10.0, )"
        R"("PauseFinishDur": 2, "OptionsItemDis": 1e+16, "16Color": true, "NoColor": 0, )"
        R"("PathData": ")" +
        f.dir.path() + R"(/data", "ConfirmExit": false, "DevMode": "\u00e9"})";
    Settings s = f.load(text);
    EXPECT_EQ(f.console.output, "");
    EXPECT_EQ(setting_json(s), text);
    EXPECT_TRUE(save_setting(s, f.files).ok());
    EXPECT_EQ(f.dir.read(setting_path), text);
}

TEST(SettingsFile, DefaultFileLoadsAsDefaults) {
    Folder f;
    Settings s = f.load(default_line(f.dir.path()));
    EXPECT_EQ(s.value, default_settings(f.dir.path()).value);
    EXPECT_EQ(f.console.output, "");
}

TEST(SettingsFile, PathDataIsAlwaysRecomputed) {
    Folder f;
    const std::string expected = f.dir.path() + "/data";
    // A path from elsewhere, a value of another kind, no member at all and null: whatever the file
    // says, the path comes from the folder the program runs in.
    const std::vector<std::string> files = {
        file_with(f.dir.path(), "PathData", R"("D:\\Elsewhere\\data")"),
        file_with(f.dir.path(), "PathData", "42"),
        R"({"MaxComboScore": 5})",
        R"({"PathData": null})",
    };
    for (const auto& text : files) {
        Settings s = f.load(text);
        EXPECT_EQ(std::get<std::string>(s.get(SettingKey::PathData)), expected) << text;
        // Index 9 is PathData. The default is recomputed along with the value, so a reset cannot
        // bring back a path from the file.
        EXPECT_EQ(std::get<std::string>(s.setting_default[9]), expected);
    }
}

TEST(SettingsFile, UnknownMembersAreDroppedByTheNextSave) {
    Folder f;
    std::string text = default_line(f.dir.path());
    // Position 1 is just after the opening brace. The next insert goes just before the closing
    // one, so unknown members are tried both ahead of the known ones and behind them.
    text.insert(1, R"("Extra": [1, 2], )");
    text.insert(text.size() - 1, R"(, "Other": {"x": 1})");
    Settings s = f.load(text);
    ASSERT_TRUE(save_setting(s, f.files).ok());
    EXPECT_EQ(f.dir.read(setting_path), default_line(f.dir.path()));
}

TEST(SettingsFile, RealWholeValueStaysRealAndReadsAsWhole) {
    Folder f;
    Settings s = f.load(file_with(f.dir.path(), "MaxComboScore", "5.0"));
    // The kind of the stored value is kept although a whole number is wanted. The conversion
    // happens on reading only, so the next save still writes 5.0 and not 5.
    EXPECT_TRUE(std::holds_alternative<double>(s.get(SettingKey::MaxComboScore)));
    EXPECT_EQ(s.whole(SettingKey::MaxComboScore), 5);
    ASSERT_TRUE(save_setting(s, f.files).ok());
    EXPECT_EQ(f.dir.read(setting_path), file_with(f.dir.path(), "MaxComboScore", "5.0"));
}

TEST(SettingsFile, NonFiniteRealsSurviveTheFile) {
    Folder f;
    // Strict JSON has no such words, so both the reader and the writer have to accept them as an
    // extension.
    for (const std::string v : {"NaN", "Infinity", "-Infinity"}) {
        Settings s = f.load(file_with(f.dir.path(), "PauseFinishDur", v));
        ASSERT_TRUE(std::holds_alternative<double>(s.get(SettingKey::PauseFinishDur))) << v;
        double d = s.real(SettingKey::PauseFinishDur);
        // NaN is not equal to itself, so EXPECT_EQ would fail even on the right value.
        if (v == "NaN")
            EXPECT_TRUE(std::isnan(d));
        else
            EXPECT_EQ(d, v == "Infinity" ? INFINITY : -INFINITY);
        ASSERT_TRUE(save_setting(s, f.files).ok());
        EXPECT_EQ(f.dir.read(setting_path), file_with(f.dir.path(), "PauseFinishDur", v));
    }
}

TEST(SettingsFile, MembersOfOtherKindsAreKeptAndReadAsTheDefault) {
    Folder f;
    const Settings defaults = default_settings(f.dir.path());
    for (const std::string v :
         {"null", "[]", "[5]", "{}", R"({"a": 5})", R"([1.0, "\u00e9", {"b": null}])"}) {
        const std::string file = file_with(f.dir.path(), "MaxComboScore", v);
        Settings s = f.load(file);
        // kept points into s, so it may be used only as long as s lives and its value is not
        // replaced.
        const auto* kept = std::get_if<OtherJson>(&s.get(SettingKey::MaxComboScore));
        ASSERT_NE(kept, nullptr) << v;
        // The member is held as its JSON text, which is why even a nested list with an escape can
        // be written back unchanged.
        EXPECT_EQ(kept->text, v);
        EXPECT_EQ(s.whole(SettingKey::MaxComboScore), 5) << v;
        EXPECT_EQ(s.real(SettingKey::MaxComboScore), 5.0) << v;
        EXPECT_EQ(f.console.output, "") << v;
        // Saved back exactly as it was written.
        ASSERT_TRUE(save_setting(s, f.files).ok());
        EXPECT_EQ(f.dir.read(setting_path), file) << v;
    }
    // On/off settings of another kind read as their defaults, whichever way they are read.
    Settings s = f.load(
        R"({"CheckNum1IsGreaterNum2": null, "ConfirmExit": {}, "NoColor": [1], "16Color": [1]})");
    EXPECT_TRUE(s.truthy(SettingKey::CheckNum1IsGreaterNum2));
    EXPECT_TRUE(s.equals_true(SettingKey::ConfirmExit));
    // The content plays no part: a list holding 1 still reads as the default of NoColor, which is
    // off.
    EXPECT_FALSE(s.truthy(SettingKey::NoColor));
    EXPECT_FALSE(s.equals_true(SettingKey::Color16));
    EXPECT_TRUE(std::holds_alternative<OtherJson>(s.get(SettingKey::NoColor)));
    // Missing members take their defaults.
    s = f.load(R"({"NoColor": true})");
    SettingValue on = true;
    // Index 8 is NoColor, the one member this file gives; each other row must equal its default.
    for (std::size_t i = 0; i < setting_count; ++i)
        EXPECT_EQ(s.value[i], i == 8 ? on : defaults.value[i]) << setting_table[i].file_key;
    EXPECT_EQ(f.console.output, "");
}

TEST(SettingsFile, MissingFileIsCreatedWithTheDefaults) {
    Folder f;
    Settings s = load_setting(f.files, f.console);
    EXPECT_EQ(s.value, default_settings(f.dir.path()).value);
    // The file is written during the load itself, so the next start finds it and has nothing to
    // report.
    EXPECT_EQ(f.dir.read(setting_path), default_line(f.dir.path()));
    EXPECT_EQ(f.console.output,
              "Settings file data/setting.json was missing; created it with the defaults.\n");
}

TEST(SettingsFile, MissingFileThatCannotBeCreatedIsReported) {
    Folder f;
    // Creating the missing file is the first write through files, so this makes that step fail
    // while the load still returns usable defaults.
    f.files.fail_write_number = 1;
    Settings s = load_setting(f.files, f.console);
    EXPECT_EQ(s.value, default_settings(f.dir.path()).value);
    EXPECT_FALSE(f.dir.exists(setting_path));
    EXPECT_EQ(f.console.output,
              "[Error] Could not create data/setting.json (Input/output error); using the "
              "default settings\n");
}

TEST(SettingsFile, DamagedFileIsReportedAndLeftUntouched) {
    Folder f;
    // Cut-off JSON, an empty file, three valid JSON texts that are no object, text after the
    // object, and bytes that are not UTF-8.
    const std::vector<std::string> damaged = {
        R"({"MaxComboScore": 5,)", "", "[1, 2]", "\"text\"", "7", "{\"a\": 1} tail", "\xFF\xFE{",
    };
    for (const auto& text : damaged) {
        Settings s = f.load(text);
        // take() also empties the console, so each pass of the loop sees one message alone.
        std::string out = f.console.take();
        EXPECT_EQ(s.value, default_settings(f.dir.path()).value) << text;
        EXPECT_EQ(f.dir.read(setting_path), text);
        EXPECT_EQ(out.rfind("[Error] data/setting.json ", 0), 0u) << out;
        // The first line break is the last character, so the report is exactly one line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
        EXPECT_NE(out.find("; using the default settings\n"), std::string::npos) << out;
    }
    // The text is 20 bytes long: a brace, 15 for the quoted key, a colon, a space, the 5 and a
    // comma. The offset counts from 0, so 20 is the end of the text, where the next name should
    // begin.
    f.load(R"({"MaxComboScore": 5,)");
    EXPECT_EQ(f.console.take(),
              "[Error] data/setting.json is not valid JSON (Missing a name for object member at "
              "offset 20); using the default settings\n");
    f.load("[1, 2]");
    EXPECT_EQ(
        f.console.take(),
        "[Error] data/setting.json does not hold a JSON object; using the default settings\n");
}

TEST(SettingsFile, UnreadableFileIsReportedAndNotReplaced) {
    Folder f;
    // A directory at the path of the file is something that exists but cannot be read as a file.
    // It must not be taken for a missing file, which would lead to writing the defaults.
    std::filesystem::create_directories(std::filesystem::path(f.dir.path()) / setting_path);
    Settings s = load_setting(f.files, f.console);
    EXPECT_EQ(s.value, default_settings(f.dir.path()).value);
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(f.dir.path()) / setting_path));
    EXPECT_EQ(f.console.output.rfind("[Error] Could not read data/setting.json (", 0), 0u)
        << f.console.output;
    EXPECT_EQ(f.console.output.find('\n'), f.console.output.size() - 1);
}

// A settings file that is there but whose read fails is neither replaced by the defaults nor
// written at all, and the failure is one line.
TEST(SettingsFile, ExistingFileWhoseReadFailsIsNeverOverwritten) {
    Folder f;
    const std::string old = file_with(f.dir.path(), "MaxComboScore", "9");
    f.dir.write(setting_path, old);
    // One more than the reads so far means the next read fails, whatever number was made before.
    f.files.fail_read_number = f.files.reads + 1;
    Settings s = load_setting(f.files, f.console);
    EXPECT_EQ(s.value, default_settings(f.dir.path()).value);
    EXPECT_EQ(f.console.output,
              "[Error] Could not read data/setting.json (Input/output error); using the default "
              "settings\n");
    // Not even an attempt is made: the count is zero, which says more than the unchanged text
    // below.
    EXPECT_EQ(f.files.writes, 0);
    EXPECT_EQ(f.dir.read(setting_path), old);
}

TEST(SettingsFile, FailedSaveLeavesTheOldFileWhole) {
    Folder f;
    const std::string old = file_with(f.dir.path(), "MaxComboScore", "9");
    Settings s = f.load(old);
    // Index 3 is MaxComboScore. The change is in memory only until a save succeeds.
    s.value[3] = Whole(12);
    // Only the write with this number fails, which is why the second save below goes through
    // without the plan being cleared.
    f.files.fail_write_number = f.files.writes + 1;
    EXPECT_NE(outcome(save_setting(s, f.files)), "ok");
    EXPECT_EQ(f.dir.read(setting_path), old);
    // The next save goes through.
    EXPECT_EQ(outcome(save_setting(s, f.files)), "ok");
    // The failed save did not undo the change in memory, so saving again is enough to store the
    // 12.
    EXPECT_EQ(f.dir.read(setting_path), file_with(f.dir.path(), "MaxComboScore", "12"));
}

// A file the reader takes can hold texts whose escapes grow when written: such a file is not
// written, since the next start would refuse it and lose every setting.
TEST(SettingsFile, TextThatWouldNotReadBackIsNotWritten) {
    Folder f;
    std::string e_acute;
    // 300000 letters take 600000 bytes as UTF-8, below the limit of 1048576, but 6 * 300000 =
    // 1800000 bytes as escapes, well above it.
    for (int i = 0; i < 300000; ++i) e_acute += "\xC3\xA9";  // 2 bytes here, 6 as \u00e9
    const std::string old = file_with(f.dir.path(), "DevMode", "\"" + e_acute + "\"");
    ASSERT_LE(old.size(), max_setting_file);
    Settings s = f.load(old);
    EXPECT_EQ(f.console.output, "");
    EXPECT_FALSE(setting_file_fits(s));
    // The size is checked on the text to be written, before the old file is touched.
    EXPECT_EQ(outcome(save_setting(s, f.files)), "failed: would be larger than 1048576 bytes");
    EXPECT_EQ(f.dir.read(setting_path), old);
    // DevMode was the only value away from its default, so the file fits again and becomes the
    // default line.
    s.set(SettingKey::DevMode, false);
    EXPECT_TRUE(setting_file_fits(s));
    EXPECT_EQ(outcome(save_setting(s, f.files)), "ok");
    EXPECT_EQ(f.dir.read(setting_path), default_line(f.dir.path()));
}

TEST(SettingsFile, ResetThenSaveWritesTheDefaults) {
    Folder f;
    Settings s = f.load(file_with(f.dir.path(), "PauseFinishDur", "\"slow\""));
    // Changes PathData and an on/off value directly in memory, on top of the text loaded for
    // PauseFinishDur, so the reset has to undo both loaded and edited values.
    s.value[9] = std::string("edited");
    s.value[0] = Whole(0);
    reset_setting(s);
    EXPECT_EQ(s.value, default_settings(f.dir.path()).value);
    ASSERT_TRUE(save_setting(s, f.files).ok());
    EXPECT_EQ(f.dir.read(setting_path), default_line(f.dir.path()));
}

TEST(SettingsFile, EditedPathDataIsSavedButNotReadBack) {
    Folder f;
    Settings s = f.load(default_line(f.dir.path()));
    // In memory each backslash is single; the JSON text doubles it, as the raw string below shows.
    s.value[9] = std::string("C:\\Games\\data");
    ASSERT_TRUE(save_setting(s, f.files).ok());
    EXPECT_EQ(f.dir.read(setting_path),
              file_with(f.dir.path(), "PathData", R"("C:\\Games\\data")"));
    Settings again = load_setting(f.files, f.console);
    EXPECT_EQ(std::get<std::string>(again.get(SettingKey::PathData)), f.dir.path() + "/data");
}

// ---- the four ways of reading a value ----

TEST(SettingsReading, FourWaysTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* label;
        SettingValue v;
        bool truthy, equals_true;
        std::optional<Whole> whole;
        std::optional<double> real;
    };
    // 10 to the power 40 is far beyond 64 bits, so it is built with the library's own power
    // function.
    Whole ten40;
    mpz_ui_pow_ui(ten40.get_mpz_t(), 10, 40);
    // Truthy means any number but zero and any text that is not empty, so the text "false" counts
    // as on. Equal to true means true itself or a number equal to 1, and no text. As a whole, a
    // real is cut toward zero, so -2.9 gives -2. The text "1.5" has a real reading but no whole
    // one. As a real, 2^53 + 1 becomes 2^53, the nearest double.
    const std::vector<Case> cases = {
        {"false", false, false, false, Whole(0), 0.0},
        {"true", true, true, true, Whole(1), 1.0},
        {"0", Whole(0), false, false, Whole(0), 0.0},
        {"1", Whole(1), true, true, Whole(1), 1.0},
        {"2", Whole(2), true, false, Whole(2), 2.0},
        {"-1", Whole(-1), true, false, Whole(-1), -1.0},
        {"10^40", ten40, true, false, ten40, 1e40},
        {"2^53+1", Whole("9007199254740993"), true, false, Whole("9007199254740993"),
         9007199254740992.0},
        {"0.0", 0.0, false, false, Whole(0), 0.0},
        {"-0.0", -0.0, false, false, Whole(0), -0.0},
        {"1.0", 1.0, true, true, Whole(1), 1.0},
        {"2.9", 2.9, true, false, Whole(2), 2.9},
        {"-2.9", -2.9, true, false, Whole(-2), -2.9},
        {"0.5", 0.5, true, false, Whole(0), 0.5},
        {"NaN", nan, true, false, std::nullopt, nan},
        {"Infinity", INFINITY, true, false, std::nullopt, INFINITY},
        {"text empty", std::string(""), false, false, std::nullopt, std::nullopt},
        {"text false", std::string("false"), true, false, std::nullopt, std::nullopt},
        {"text true", std::string("true"), true, false, std::nullopt, std::nullopt},
        {"text 1", std::string("1"), true, false, Whole(1), 1.0},
        {"text 0", std::string("0"), true, false, Whole(0), 0.0},
        {"text 12", std::string("12"), true, false, Whole(12), 12.0},
        {"text 1.5", std::string("1.5"), true, false, std::nullopt, 1.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(on_when_truthy(c.v), c.truthy) << c.label;
        EXPECT_EQ(on_when_true(c.v), c.equals_true) << c.label;
        EXPECT_EQ(taken_as_whole(c.v), c.whole) << c.label;
        auto r = taken_as_real(c.v);
        // Ends the test when just one side has a value, so that *c.real below is read only if it
        // exists.
        ASSERT_EQ(r.has_value(), c.real.has_value()) << c.label;
        if (r && std::isnan(*c.real)) {
            EXPECT_TRUE(std::isnan(*r)) << c.label;
        } else if (r) {
            EXPECT_EQ(*r, *c.real) << c.label;
            // -0.0 == 0.0 holds, so the sign needs its own check.
            EXPECT_EQ(std::signbit(*r), std::signbit(*c.real)) << c.label;
        }
    }
}

TEST(SettingsReading, UnreadableValuesFallBackToTheDefault) {
    Settings s = default_settings("/q");
    s.value[3] = std::string("lots");  // MaxComboScore
    // Infinity is a real but has no whole reading, so the default 25 is used; the text "8" below
    // can be read and is not replaced.
    s.value[4] = INFINITY;             // PersentTorrance
    s.value[5] = std::string("soon");  // PauseFinishDur
    s.value[6] = std::string("8");     // OptionsItemDis
    EXPECT_EQ(s.whole(SettingKey::MaxComboScore), 5);
    EXPECT_EQ(s.whole(SettingKey::PersentTorrance), 25);
    EXPECT_EQ(s.real(SettingKey::PauseFinishDur), 1.5);
    EXPECT_EQ(s.whole(SettingKey::OptionsItemDis), 8);
    // The fallback is converted as well: the default is the whole 5, and asking for a real gives
    // 5.0.
    EXPECT_EQ(s.real(SettingKey::MaxComboScore), 5.0);
}

}  // namespace
}  // namespace numbrook
