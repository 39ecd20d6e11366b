// The Save Game screen: the default name and folder, the name question, the format screen,
// the folder chosen with the directory selector, and saves that never overwrite, never write
// outside the chosen folder and never leave a partial file.
#include "numbrook/screens/save_game.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "numbrook/screens/results.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "support/doubles.hpp"
#include "support/example_game.hpp"
#include "support/file_size_limit.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

// Runs save_game_screen on queued input and checks both the text it prints and the files it
// leaves. The helpers save_screen and format_screen each build one expected drawing, and a
// session's transcript is these joined in the order the screens appear. Most tests use the
// SaveGame fixture, whose disk is held in memory; DiskSave works in a temporary folder for links,
// name lengths and writes that stop part way. The typed lines must be queued before the screen
// opens and must end by leaving or saving, or the read throws EndOfInput.
const std::string saves = "/numbrook/saves";
// The default name is the time, the date, the zone offset and "_save", run together: 14:05:09 on
// 07 03 2025 at +0700. It has no extension, because the screen adds that from the chosen format.
const std::string example_name = "14050907032025+0700_save";

// One drawing of the Save Game screen, ending with the prompt and the typed line.
std::string save_screen(const std::string& file, const std::string& location,
                        const std::string& typed) {
    // The extension shown in line (3) is taken from the last dot, so names with more dots work. A
    // file without a dot would make substr throw.
    const std::string ext = file.substr(file.rfind('.'));
    return lines({"", "Save Game", RULE, "(1) - Save as       : " + file,
                  "(2) - File Location : " + location, "(3) - Change File Format [ " + ext + " ]",
                  "", "(s , +) - Save", "(x , -) - Back", RULE, ">> " + typed});
}

// The drawing does not depend on the format in force, so one helper serves for each visit.
std::string format_screen(const std::string& typed) {
    return lines({"", "Change fomat to", RULE, "(1) - Text File  (.txt)",
                  "(2) - Javascript Object Notation  (.json)", "More format will coming soon...",
                  "", "(x , -) - Back", RULE, ">> " + typed});
}

// A successful save waits for the enter key, so tests feed an extra empty line after "s" or "+". A
// failed save goes straight back to the screen and needs none.
const std::string saved = lines({"Saving....", "Save Complete", "Press enter key to exit. "});

// The example game finished on the scripted doubles, saved at the example's time.
struct SaveGame : ScreenHarness {
    SaveGame() {
        app.record = example_record();
        // Must be set before the screen opens, since the default name is made from this time.
        calendar.time = example_time;
    }
    // Feeds the lines, runs the screen once and hands back what it printed. A fixture can be run
    // again: the next call returns only the new output.
    std::string run(std::vector<std::string> input) {
        console.feed(std::move(input));
        save_game_screen(app, compute_results(app.record, 5));
        // Lines left over mean that the screen closed earlier than the test expected, which the
        // output alone might not show.
        EXPECT_TRUE(console.input.empty()) << "input left over";
        return console.take();
    }
    // Files made since the start.
    std::size_t new_files() const { return disk.files.size() - data_files; }
    // Set after the base harness is built and before the constructor's body runs, so it holds the
    // count at the start.
    std::size_t data_files = disk.files.size();
};

TEST(SaveGameScreen, SavingAtOnceWritesJsonUnderTheDefaultName) {
    SaveGame h;
    const std::string file = example_name + ".json";
    EXPECT_TRANSCRIPT(save_screen(file, saves, "s") + saved, h.run({"s", ""}));
    EXPECT_EQ(h.disk.content(saves + "/" + file), example_json);
}

TEST(SaveGameScreen, DefaultNameComesFromTheTimeTheScreenOpens) {
    SaveGame h;
    // Replaces the example time set by the fixture. The name becomes 095012 for the time, 14122024
    // for the date, then +0700.
    h.calendar.time = FixedCalendar().time;  // Sat, 14 Dec 2024 09:50:12 +0700
    EXPECT_TRANSCRIPT(save_screen("09501214122024+0700_save.json", saves, "x"), h.run({"x"}));
}

TEST(SaveGameScreen, TextFormatThroughTheFormatScreen) {
    SaveGame h;
    const std::string json = example_name + ".json", txt = example_name + ".txt";
    // "txt" is not one of the choices, so the error is followed by the format screen again and not
    // by the Save Game screen. "1" and "2" pick a format and return, while "x" and "-" return with
    // the format unchanged.
    EXPECT_TRANSCRIPT(
        save_screen(json, saves, "3") + format_screen("txt") + "[Error] Invaild Input\n" +
            format_screen("1") + save_screen(txt, saves, "3") + format_screen("x") +
            save_screen(txt, saves, "3") + format_screen("2") + save_screen(json, saves, "3") +
            format_screen("-") + save_screen(json, saves, "3") + format_screen("1") +
            save_screen(txt, saves, "+") + saved,
        h.run({"3", "txt", "1", "3", "x", "3", "2", "3", "-", "3", "1", "+", ""}));
    EXPECT_EQ(h.disk.content(saves + "/" + txt), example_text);
    // Changing the format only changes the name shown. One file is written, in the format chosen
    // last.
    EXPECT_EQ(h.new_files(), 1u);
}

TEST(SaveGameScreen, NameQuestion) {
    struct Case {
        std::string answer, file;
    };
    // Only a small "x" keeps the current name; a capital "X" is taken as a name. An empty answer
    // is accepted too and leaves just the extension, ".json".
    for (const Case& c : {Case{"x", example_name + ".json"}, Case{"my game 2", "my game 2.json"},
                          Case{"", ".json"}, Case{"X", "X.json"}}) {
        SCOPED_TRACE("\"" + c.answer + "\"");
        SaveGame h;
        EXPECT_TRANSCRIPT(save_screen(example_name + ".json", saves, "1") +
                              "Change file name as (" + example_name + "): " + c.answer + "\n" +
                              save_screen(c.file, saves, "s") + saved,
                          h.run({"1", c.answer, "s", ""}));
        EXPECT_EQ(h.disk.content(saves + "/" + c.file), example_json);
    }
}

TEST(SaveGameScreen, OtherLinesAndLeaving) {
    SaveGame h;
    const std::string file = example_name + ".json";
    // Commands must match exactly: a capital letter, a leading space or an empty line is refused,
    // and the screen is drawn again. "-" leaves just as "x" does.
    EXPECT_TRANSCRIPT(save_screen(file, saves, "S") + "[Error] Invalid Input\n" +
                          save_screen(file, saves, " s") + "[Error] Invalid Input\n" +
                          save_screen(file, saves, "") + "[Error] Invalid Input\n" +
                          save_screen(file, saves, "-"),
                      h.run({"S", " s", "", "-"}));
    EXPECT_EQ(h.new_files(), 0u);
}

TEST(SaveGameScreen, SavingTwiceWithinOneSecondKeepsTheFirstFile) {
    SaveGame h;
    const std::string file = example_name + ".json";
    h.run({"s", ""});
    h.app.record.score = 99;  // the second save would differ
    // The calendar stands still, so the second opening offers the same default name and meets the
    // first file. After the error the screen stays open with that name, and a new one can be
    // typed.
    EXPECT_TRANSCRIPT(save_screen(file, saves, "+") + "Saving....\n[Error] " + saves + "/" + file +
                          " already exists; choose another name\n" + save_screen(file, saves, "1") +
                          "Change file name as (" + example_name + "): second\n" +
                          save_screen("second.json", saves, "s") + saved,
                      h.run({"+", "1", "second", "s", ""}));
    // The first file still has the old score, and the changed one is found only in second.json.
    EXPECT_EQ(h.disk.content(saves + "/" + file), example_json);
    EXPECT_NE(h.disk.content(saves + "/second.json").find("\"score\": 99"), std::string::npos);
}

TEST(SaveGameScreen, NamesThatAreNoFileNamesWriteNothing) {
    struct Case {
        std::string name, message;
    };
    const std::string slash = "[Error] A file name cannot hold \"/\"; choose the folder with (2)";
    for (const Case& c : {Case{"a/b", slash}, Case{"../x", slash}, Case{"/etc/x", slash},
                          Case{".", "[Error] \".\" cannot be a file name"},
                          Case{"..", "[Error] \"..\" cannot be a file name"},
                          Case{std::string("a\0b", 3),
                               "[Error] A file name cannot hold a NUL "
                               "character"}}) {
        SCOPED_TRACE(c.name);
        SaveGame h;
        const std::string file = one_line(c.name) + ".json";  // a NUL shows as U+FFFD
        // The typed name is accepted and shown, and refused only on saving, before "Saving...." is
        // printed. The check looks at the name without its extension: "." is refused although
        // "..json" would be a possible file name.
        EXPECT_TRANSCRIPT(save_screen(example_name + ".json", saves, "1") +
                              "Change file name as (" + example_name + "): " + c.name + "\n" +
                              save_screen(file, saves, "s") + c.message + "\n" +
                              save_screen(file, saves, "x"),
                          h.run({"1", c.name, "s", "x"}));
        EXPECT_EQ(h.new_files(), 0u);
    }
}

TEST(SaveGameScreen, MissingSavesFolderIsCreatedOnSave) {
    SaveGame h;
    // The harness starts with this folder, so it has to be taken away before the screen runs.
    h.disk.folders.erase("saves");
    h.run({"s", ""});
    EXPECT_TRUE(h.disk.is_dir("saves"));
    EXPECT_EQ(h.disk.content(saves + "/" + example_name + ".json"), example_json);
}

TEST(SaveGameScreen, FailuresPrintOneErrorAndWriteNothing) {
    const std::string file = example_name + ".json";
    {
        SaveGame h;  // the saves folder cannot be made: a file holds its name
        h.disk.folders.erase("saves");
        // An empty file now has the folder's name, so creating the folder fails with "File
        // exists".
        h.disk.put("saves", "");
        EXPECT_TRANSCRIPT(save_screen(file, saves, "s") + "Saving....\n" +
                              "[Error] Cannot create the folder /numbrook/saves: File exists\n" +
                              save_screen(file, saves, "x"),
                          h.run({"s", "x"}));
        EXPECT_EQ(h.new_files(), 1u);  // the file named saves
    }
    {
        SaveGame h;  // the write fails
        // Only the first write fails. The second "s" then succeeds under the same name, which
        // shows that the failed one left nothing there to be refused as existing.
        h.files.fail_write_number = 1;
        EXPECT_TRANSCRIPT(save_screen(file, saves, "s") + "Saving....\n" + "[Error] Cannot save " +
                              saves + "/" + file + ": Input/output error\n" +
                              save_screen(file, saves, "s") + saved,
                          h.run({"s", "s", ""}));
        EXPECT_EQ(h.disk.content(saves + "/" + file), example_json);
    }
}

TEST(SaveGameScreen, LocationFromTheDirectorySelector) {
    SaveGame h;
    h.disk.add_dir("games");
    const std::string file = example_name + ".json";
    // Root entries: saves, data, games. Leaving the selector keeps the location; "u" in
    // games takes it.
    const std::string out = h.run({"2", "x", "2", "2", "u", "y", "s", ""});
    EXPECT_NE(out.find(lines({"(x) - Exit", RULE, ">> x"}) + save_screen(file, saves, "2")),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Use this directory? ( /numbrook/games ) ( Yes 1 | No 0 ) : y\n" +
                       save_screen(file, "/numbrook/games", "s") + saved),
              std::string::npos)
        << out;
    EXPECT_EQ(h.disk.content("/numbrook/games/" + file), example_json);
}

// A folder that is gone again by the time the selector returns it.
class VanishingFiles : public FaultyFiles {
  public:
    using FaultyFiles::FaultyFiles;
    // Only the test for a folder changes. The folder still appears in listings, so the selector
    // can enter it and offer it before the Save Game screen finds that it is not there.
    bool is_dir(const std::string& path) override {
        return path != gone && FaultyFiles::is_dir(path);
    }
    std::string gone;
};

TEST(SaveGameScreen, LocationThatIsNoFolderOpensTheSelectorAgain) {
    SaveGame h;
    h.disk.add_dir("games");
    VanishingFiles files(h.disk);
    files.gone = "/numbrook/games";
    // The harness's own app is tied to its plain files, so a second app is built around the
    // changed ones, with the settings and palette copied over. Its record stays empty, which is
    // enough because nothing is saved.
    App app{Seams{h.console, h.clock, h.calendar, h.random, files, h.https}};
    app.setting = h.app.setting;
    app.pal = h.app.pal;
    // Menu, games, use, yes: the folder is refused and the selector opens again by itself. The
    // first "x" leaves the selector, the second the Save Game screen.
    h.console.feed({"2", "2", "u", "y", "x", "x"});
    save_game_screen(app, compute_results(app.record, 5));
    const std::string out = h.console.take();
    // The error is followed directly by the selector's heading, with no Save Game screen between
    // them.
    EXPECT_NE(out.find("Use this directory? ( /numbrook/games ) ( Yes 1 | No 0 ) : y\n"
                       "[Error] Invaild Location Path\n\nDirectory Selection\n"),
              std::string::npos)
        << out;
    // The refused folder was not kept: the location shown is still the saves folder.
    EXPECT_NE(out.find(">> x\n" + save_screen(example_name + ".json", saves, "x")),
              std::string::npos)
        << out;
}

TEST(SaveGameScreen, ResultsScreenOpensItAndIsDrawnAgain) {
    SaveGame h;
    // Both "s" and "*" open the Save Game screen from the results. The first visit goes back with
    // "x", the second saves with "+" and the enter key.
    h.console.feed({"s", "x", "*", "+", ""});
    // The results screen is drawn again after each visit and asks for another line. With none
    // left, EndOfInput is what ends the test.
    EXPECT_THROW(results_screen(h.app), EndOfInput);
    const std::string out = h.console.take();
    const std::string file = example_name + ".json";
    EXPECT_NE(out.find(">> s\n" + save_screen(file, saves, "x") + "\nResult\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(">> *\n" + save_screen(file, saves, "+") + saved + "\nResult\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(h.disk.has(saves + "/" + file));
}

// Names a folder or a typed file name may hold that would drive the terminal if printed.
const std::vector<std::string> hostile_names = {
    "nb\x1b]0;PWNED\x07x",  // sets the window title
    "\x1b[2J\x1b[Hwiped",   // clears the screen
    "two\nlines\rback",     // line breaks
    "c1\xc2\x9b"
    "31mred\x7f",       // the one-byte CSI, DEL
    "bad\xff\xfeutf8",  // not UTF-8
};

// True when text holds no control character but line feeds, and is UTF-8 throughout.
bool printable(const std::string& text) {
    // terminal_text replaces whatever may not be printed, so text that comes back unchanged had
    // nothing to replace.
    return terminal_text(text) == text;
}

// Every line that prints the location, the file name or the path shows it with its control
// characters replaced, while the file is written under its real name.
TEST(SaveGameScreen, HostileNamesCannotControlTheTerminal) {
    for (const std::string& name : hostile_names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        SaveGame h;
        h.console.echo = false;  // the typed name is the terminal's echo, not the program's
        h.disk.add_dir(name);
        // Holds the default name in the hostile folder, so the first save there must print the
        // full path in its "already exists" error.
        h.disk.put(name + "/" + example_name + ".json", "");
        // The folder is opened by its real name, while messages are expected to show the form from
        // one_line.
        const std::string folder = "/numbrook/" + name, shown = "/numbrook/" + one_line(name);
        // Into the folder (listed after saves and data), a name that exists, a name typed
        // and asked for again, a failing write, then the save.
        h.console.feed({"2", "2", "u", "y", "s", "1", name, "1", "x", "s", "s", ""});
        // A save refused because the name exists does not count as a write, so this failure falls
        // on the first save under the typed name.
        h.files.fail_write_number = 1;
        save_game_screen(h.app, compute_results(h.app.record, 5));
        const std::string out = h.console.take();
        EXPECT_TRUE(printable(out)) << out;
        for (const std::string& line :
             {"(2) - File Location : " + shown,
              "[Error] " + shown + "/" + example_name + ".json already exists; choose another name",
              "(1) - Save as       : " + one_line(name) + ".json",
              "Change file name as (" + one_line(name) + "): ",
              "[Error] Cannot save " + shown + "/" + one_line(name) + ".json: Input/output error"})
            EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
        // The lookup uses the raw bytes of both names: replacing characters for display must not
        // change the path that is written.
        EXPECT_EQ(h.disk.content(folder + "/" + name + ".json"), example_json);
    }
}

// The game's own folder shown, and named when its saves folder cannot be made.
TEST(SaveGameScreen, HostileGameFolderCannotControlTheTerminal) {
    for (const std::string& name : hostile_names) {
        SCOPED_TRACE(::testing::PrintToString(name));
        TempDir dir;
        const std::string root = dir.path() + "/" + name;
        // The game's own folder has the hostile name here, so the default location holds it
        // without any choice in the selector.
        std::filesystem::create_directory(root);
        dir.write(name + "/saves", "");  // a file holds the saves folder's name
        ScreenHarness h;
        // Works on the real folder, so the "File exists" in the expected error comes from the
        // operating system.
        FaultyFiles files(root);
        App app{Seams{h.console, h.clock, h.calendar, h.random, files, h.https}};
        app.setting = h.app.setting;
        app.pal = h.app.pal;
        app.record = example_record();
        h.console.echo = false;
        h.console.feed({"s", "x"});
        save_game_screen(app, compute_results(app.record, 5));
        const std::string out = h.console.take();
        EXPECT_TRUE(printable(out)) << out;
        // The name is the last part of the root, so the whole path goes through one_line before
        // the expected lines are built.
        const std::string shown = one_line(root) + "/saves";
        for (const std::string& line :
             {"(2) - File Location : " + shown,
              "[Error] Cannot create the folder " + shown + ": File exists"})
            EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    }
}

// On disk, where the operating system is the point.
struct DiskSave : ::testing::Test {
    // Members are built in this order and the order matters: files needs the folder's path, and
    // app holds on to the doubles declared before it.
    TempDir dir;
    ScriptedConsole console;
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    FaultyFiles files{dir.path()};
    FakeHttps https;
    App app{Seams{console, clock, calendar, random, files, https}};
    std::string file = example_name + ".json";

    DiskSave() {
        // The folder is made up front so that tests can place links in it and list it; a
        // directory_iterator on a missing folder throws.
        std::filesystem::create_directories(dir.path() + "/saves");
        app.setting = default_settings(dir.path());
        // Must come before change_col, which makes the palette from the settings. Otherwise colour
        // codes could break up the texts searched for.
        app.setting.set(SettingKey::NoColor, true);
        app.pal = change_col(app.setting);
        app.record = example_record();
        calendar.time = example_time;
        console.echo = true;
    }
    std::string run(std::vector<std::string> input) {
        console.feed(std::move(input));
        save_game_screen(app, compute_results(app.record, 5));
        EXPECT_TRUE(console.input.empty()) << "input left over";
        return console.take();
    }
    std::string saves_dir() const { return dir.path() + "/saves"; }
};

TEST_F(DiskSave, WritesTheFileAndRefusesASecondTime) {
    run({"s", ""});
    EXPECT_EQ(dir.read("saves/" + file), example_json);
    // The calendar has not moved, so the same name comes up again. The refused save does not wait
    // for the enter key, and "x" then leaves.
    const std::string out = run({"s", "x"});
    EXPECT_NE(
        out.find("[Error] " + saves_dir() + "/" + file + " already exists; choose another name\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(dir.read("saves/" + file), example_json);
}

TEST_F(DiskSave, LinkAtTheTargetNameIsNeverFollowed) {
    dir.write("secret.txt", "keep me");
    // The first link points at a file that exists, so the name counts as taken. The second points
    // at nothing, so it passes the check for an existing file and is refused only when the file is
    // to be created, with a different message.
    ASSERT_EQ(symlink((dir.path() + "/secret.txt").c_str(), (saves_dir() + "/" + file).c_str()), 0);
    ASSERT_EQ(symlink((dir.path() + "/made.txt").c_str(), (saves_dir() + "/dangling.json").c_str()),
              0);
    // "s" meets the first link, then "1" and "dangling" change the name to that of the second.
    // Both saves fail, so "x" has to close the screen.
    const std::string out = run({"s", "1", "dangling", "s", "x"});
    EXPECT_NE(
        out.find("[Error] " + saves_dir() + "/" + file + " already exists; choose another name\n"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("[Error] Cannot save " + saves_dir() + "/dangling.json: File exists\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(dir.read("secret.txt"), "keep me");
    // Writing through the second link would have created this file, outside the saves folder.
    EXPECT_FALSE(dir.exists("made.txt"));
}

TEST_F(DiskSave, NameWithDotsNeverWritesOutside) {
    // Both names are refused, and after each refusal the screen asks for the next command, so one
    // run covers them.
    run({"1", "../escape", "s", "1", "..", "s", "x"});
    // "../escape" from the saves folder would have landed here, one level up.
    EXPECT_FALSE(dir.exists("escape.json"));
    // Counts the entries of the folder, so a temporary file left behind would fail the test too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves_dir()),
                            std::filesystem::directory_iterator()),
              0);
}

// A name of 250 bytes saves, although the write's temporary name would be 17 bytes longer.
TEST_F(DiskSave, LongestNamesSave) {
    // 245 bytes and the five of ".json" make 250. A temporary name of 267 bytes would be over the
    // 255 that Linux file systems commonly allow.
    const std::string name(245, 'n');
    const std::string out = run({"1", name, "s", ""});
    EXPECT_EQ(dir.read("saves/" + name + ".json"), example_json) << out;
    // The saved file is the only entry, so no temporary file stays beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(saves_dir()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DiskSave, WriteFailingPartWayLeavesNoFile) {
    // Fed here and not through run, so that the size limit covers only the screen itself.
    console.feed({"s", "x"});
    {
        // Lives only within this block, so that the checks below and their reports are not run
        // under the limit.
        const FileSizeLimit limit(10);  // the file stops growing after 10 bytes
        ASSERT_TRUE(limit.ok());
        save_game_screen(app, compute_results(app.record, 5));
    }
    const std::string out = console.take();
    // The message also says that the unfinished file was removed; the check after it confirms this
    // on the disk.
    EXPECT_NE(out.find("Saving....\n[Error] Cannot save " + saves_dir() + "/" + file +
                       ": File too large; the unfinished file was removed\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(dir.exists("saves/" + file));
}

}  // namespace
}  // namespace numbrook::testing
