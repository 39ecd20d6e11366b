// The directory selector on a scripted tree: sub-folders only and unsorted, paging, entering
// by number, going up, the drive list, listing failures and the two ways out.
#include "numbrook/screens/dir_select.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::FaultyFiles;
using testing::lines;
using testing::MemoryFiles;
using testing::ScriptedConsole;
using testing::TempDir;
using Names = std::vector<std::string>;

// One drawing of the browser at a folder of these sub-folders on this page, ending with the
// prompt and the typed line.
std::string browser(const std::string& path, const Names& dirs, long page,
                    const std::string& typed) {
    const long n = static_cast<long>(dirs.size());
    // Rounds up to whole pages of ten: 25 folders give 2 + 1 = 3 and exactly 10 give 1. An empty
    // folder gives 0, which is why its drawings read "Page 0 / 0".
    const long total = n / 10 + (n % 10 ? 1 : 0);
    std::string s = lines({"", "Directory Selection", RULE, "(^ , *) .. | Up Directory"});
    // On page 0 the loop does not run at all, so an empty folder has no row lines. From page 1 up
    // there are ten lines, and the slots past the last folder stay empty.
    for (long k = 0; page >= 1 && k < 10; ++k) {
        // Row numbers restart at 0 on each page: row 3 of page 2 is entry 10 * 1 + 3 = 13.
        const long i = 10 * (page - 1) + k;
        if (i < n)
            s += "(" + std::to_string(k) + ") " + dirs[static_cast<std::size_t>(i)] + " | DIR";
        s += "\n";
    }
    return s + lines({"", path,
                      "(-) < Page " + std::to_string(page) + " / " + std::to_string(total) +
                          " > (+) | " + std::to_string(n) + " Items",
                      "(u) - Use Dir | (c) - Change Drive", "(x) - Exit", RULE, ">> " + typed});
}

// There is no paging here, so the number in front of a drive is its index in the list.
std::string drive_list(const Names& drives, const std::string& typed) {
    std::string s = lines({"", "Change drive to", RULE});
    for (std::size_t i = 0; i < drives.size(); ++i)
        s += "(" + std::to_string(i) + ") " + drives[i] + "\n";
    return s + lines({RULE, ">> " + typed});
}

// The typed answer ends the line of the question, so a refused answer shows up as a second copy of
// this line and not as a new drawing of the browser.
std::string use(const std::string& path, const std::string& answer) {
    return "Use this directory? ( " + path + " ) ( Yes 1 | No 0 ) : " + answer + "\n";
}

const std::string invalid_path = "[Error] Invalid Path\n";
const std::string invalid_input = "[Error] Invalid Input\n";
const std::string out_of_range = "[Error] Out of range\n";
const std::string bad_drive = "[Error] Can't change to drive that you selected\n";

// Members are built from top to bottom, so their order matters: files wraps disk, pal is made from
// setting, and screen needs console, setting and pal. GoogleTest builds a new fixture for each
// test, so folders and faults added in one test do not reach the next.
struct DirSelect : ::testing::Test {
    MemoryFiles disk;
    FaultyFiles files{disk};
    ScriptedConsole console;
    Settings setting = default_settings("/tmp");
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};
    Names many;  // the 25 sub-folders of /numbrook/many, in the order they were made

    DirSelect() {
        console.echo = true;
        // The expected drawings hold no colour codes, so colour is switched off for the tests of
        // this fixture.
        setting.set(SettingKey::NoColor, true);
        // 25 folders made out of name order, with files among them.
        for (int i = 0; i < 25; ++i) {
            // 7 and 25 share no factor, so k takes each value from 0 to 24 once, in the order 0,
            // 7, 14, 21, 3 and so on. A selector that sorted by name would show d01 in second
            // place instead of d07.
            const int k = (i * 7) % 25;
            std::string name = std::string("d") + (k < 10 ? "0" : "") + std::to_string(k);
            disk.add_dir("many/" + name);
            many.push_back(name);
            // Seven files lie between the folders. Counting one of them would shift the row
            // numbers and the total of 25 items.
            if (i % 4 == 0) disk.put("many/file" + std::to_string(i) + ".txt", "x");
        }
        disk.put("note.txt", "x");
        // Entry 12 gets one sub-folder and entry 13 gets fourteen, so one has a single page and
        // the other has two.
        disk.add_dir("many/" + many[12] + "/one");
        for (int i = 0; i < 14; ++i) disk.add_dir("many/" + many[13] + "/s" + std::to_string(i));
        // Made after "many", so it is row 1 of the start folder although it would sort first by
        // name.
        disk.add_dir("empty");
    }
    // Plays one visit, from the start folder until the selector returns. Input left over means
    // that it returned earlier than the script expected. The output is not cleared here, so a test
    // with several visits has to clear it before it compares a later one.
    std::optional<std::string> run(std::vector<std::string> input) {
        console.feed(std::move(input));
        std::optional<std::string> got = dir_select(screen, files);
        EXPECT_TRUE(console.input.empty()) << "input left over";
        return got;
    }
};

const Names top = {"many", "empty"};

// "0" enters "many", two "+" reach page 3 and the third is refused there. "<<" jumps to page 1,
// where "-" is refused. After a refusal the message comes first, then the same page is drawn
// again.
TEST_F(DirSelect, TwentyFiveFoldersAmongFilesOnThreePages) {
    EXPECT_EQ(run({"0", "+", "+", "+", "<<", "-", "x"}), std::nullopt);
    const std::string m = "/numbrook/many";
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "0") + browser(m, many, 1, "+") +
                          browser(m, many, 2, "+") + browser(m, many, 3, "+") + out_of_range +
                          browser(m, many, 3, "<<") + browser(m, many, 1, "-") + out_of_range +
                          browser(m, many, 1, "x"),
                      console.output);
    // Page 3: rows 0 to 4, then five empty lines.
    EXPECT_NE(console.output.find("(4) " + many[24] + " | DIR\n\n\n\n\n\n\n/numbrook/many\n"),
              std::string::npos);
    // The names of the files in "many" begin with "file", so one search covers all seven.
    EXPECT_EQ(console.output.find("file"), std::string::npos);
}

TEST_F(DirSelect, NumbersCountOnIntoLaterPages) {
    const std::string m = "/numbrook/many";
    // 12 on page 1 is the 13th entry; 3 on page 2 the 14th, shown on page 2 of its own two.
    EXPECT_EQ(run({"0", "12", "^", "+", "3", "x"}), std::nullopt);
    // The two names mean the 13th and 14th entry of "many", not a number of sub-folders: the 13th
    // holds just "one", the 14th holds s0 to s13. The page number is carried along on entering, so
    // the 14th opens on page 2 with s10 to s13.
    Names thirteen = {"one"}, fourteen;
    for (int i = 0; i < 14; ++i) fourteen.push_back("s" + std::to_string(i));
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "0") + browser(m, many, 1, "12") +
                          browser(m + "/" + many[12], thirteen, 1, "^") + browser(m, many, 1, "+") +
                          browser(m, many, 2, "3") + browser(m + "/" + many[13], fourteen, 2, "x"),
                      console.output);
}

TEST_F(DirSelect, EnteringKeepsThePageClampedAndGoingUpFromPageZeroShowsPageOne) {
    const std::string m = "/numbrook/many";
    // Two sub-folders fill a single page, so entering this folder from page 2 has to cut the page
    // back to 1.
    disk.add_dir("many/" + many[11] + "/a");
    disk.add_dir("many/" + many[11] + "/b");
    // On page 2, row 1 is entry 11 and row 5 is entry 15, which is empty and opens as page 0 of 0.
    // There "-", "+" and "p 1" are all out of range. "^" must then raise the page from 0 to 1, or
    // the parent would be drawn without rows.
    EXPECT_EQ(run({"0", "+", "1", "^", "+", "5", "-", "+", "p 1", "^", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(
        browser("/numbrook", top, 1, "0") + browser(m, many, 1, "+") + browser(m, many, 2, "1") +
            browser(m + "/" + many[11], {"a", "b"}, 1, "^") + browser(m, many, 1, "+") +
            browser(m, many, 2, "5") + browser(m + "/" + many[15], {}, 0, "-") + out_of_range +
            browser(m + "/" + many[15], {}, 0, "+") + out_of_range +
            browser(m + "/" + many[15], {}, 0, "p 1") + out_of_range +
            browser(m + "/" + many[15], {}, 0, "^") + browser(m, many, 1, "x"),
        console.output);
}

TEST_F(DirSelect, UpAtTheRootStaysThereAndUseReturnsThePath) {
    disk.add_dir("/mnt");
    // "^" and "*" both go up, and at "/" the second one changes nothing. "n" leads back to the
    // browser, while "maybe" only repeats the question, so the last "1" answers that question and
    // is not a row number.
    EXPECT_EQ(run({"^", "*", "u", "n", "u", "maybe", "1"}), "/");
    const Names root = {"numbrook", "mnt"};
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "^") + browser("/", root, 1, "*") +
                          browser("/", root, 1, "u") + use("/", "n") + browser("/", root, 1, "u") +
                          use("/", "maybe") + invalid_input + use("/", "1"),
                      console.output);
}

TEST_F(DirSelect, UseNoThenExitReturnsNothing) {
    EXPECT_EQ(run({"1", "u", "0", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "1") + browser("/numbrook/empty", {}, 0, "u") +
                          use("/numbrook/empty", "0") + browser("/numbrook/empty", {}, 0, "x"),
                      console.output);
    // The second visit starts at /numbrook again, not in the folder where the first one ended, and
    // "y" is accepted as yes just like "1".
    console.output.clear();
    EXPECT_EQ(run({"u", "y"}), "/numbrook");
}

// Folder names may hold any byte but "/": control characters in a name or a path are shown
// as U+FFFD, and the path returned is the real one.
TEST_F(DirSelect, ControlCharactersInNamesCannotReachTheTerminal) {
    // The name is an escape sequence that sets the window title on common terminals. ESC and BEL
    // each become one U+FFFD, and the printable "]0;x" between them stays.
    disk.add_dir("empty/\x1b]0;x\x07");
    EXPECT_EQ(run({"1", "0", "u", "1"}), "/numbrook/empty/\x1b]0;x\x07");
    const std::string shown = "/numbrook/empty/\uFFFD]0;x\uFFFD";
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "1") +
                          browser("/numbrook/empty", {"\uFFFD]0;x\uFFFD"}, 1, "0") +
                          browser(shown, {}, 0, "u") + use(shown, "1"),
                      console.output);
}

TEST_F(DirSelect, LinesThatEnterNothing) {
    struct Case {
        std::string line, message;
    };
    // A line that starts with a digit is taken as a row number, so "5x" and a number too large for
    // a long get the same message as the unused row 2. "p 2" is well formed, but the two folders
    // fill only one page.
    for (const Case& c : std::vector<Case>{{"2", invalid_path},
                                           {"10", invalid_path},
                                           {"5x", invalid_path},
                                           {"99999999999999999999999", invalid_path},
                                           {"-1", invalid_input},
                                           {" 1", invalid_input},
                                           {"/", invalid_input},
                                           {"X", invalid_input},
                                           {"", invalid_input},
                                           {"p", invalid_input},
                                           {"p 2", out_of_range}}) {
        SCOPED_TRACE("\"" + c.line + "\"");
        // One fixture serves the whole loop, so the drawings of the previous case have to go
        // first.
        console.output.clear();
        EXPECT_EQ(run({c.line, "x"}), std::nullopt);
        EXPECT_TRANSCRIPT(
            browser("/numbrook", top, 1, c.line) + c.message + browser("/numbrook", top, 1, "x"),
            console.output);
    }
}

TEST_F(DirSelect, FoldersThatCannotBeListed) {
    const std::string m = "/numbrook/many";
    // The faults use the same paths as the tree: a relative name lies under /numbrook, a leading
    // slash makes it absolute, and "" is /numbrook itself.
    disk.unlistable.insert("many/" + many[3]);
    disk.unlistable.insert("/");
    // Entering fails and the list shown still works; going up into "/" fails and stays.
    EXPECT_EQ(run({"0", "3", "4", "^", "^", "^", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "0") + browser(m, many, 1, "3") + invalid_path +
                          browser(m, many, 1, "4") + browser(m + "/" + many[4], {}, 0, "^") +
                          browser(m, many, 1, "^") + browser("/numbrook", top, 1, "^") +
                          invalid_path + browser("/numbrook", top, 1, "x"),
                      console.output);
}

TEST_F(DirSelect, StartFolderThatCannotBeListedShowsEmpty) {
    // The error is printed before the first drawing. The browser then shows the start folder as
    // empty, on page 0 of 0, and still takes commands.
    disk.unlistable.insert("");
    EXPECT_EQ(run({"x"}), std::nullopt);
    EXPECT_TRANSCRIPT(invalid_path + browser("/numbrook", {}, 0, "x"), console.output);
}

// A folder whose names can be listed but which cannot be entered (no search permission)
// is refused as one that cannot be listed: nothing could be saved in it.
TEST_F(DirSelect, FoldersThatCannotBeEntered) {
    const std::string m = "/numbrook/many";
    disk.unsearchable.insert("many/" + many[3]);
    disk.unsearchable.insert("/");
    // The folder exists and can be listed, so the missing search permission alone causes the
    // refusal.
    disk.add_dir("/media/card");
    disk.unsearchable.insert("/media/card");
    disk.drive_list = {"/", "/media/card"};
    // "/" is refused twice, with the path message when reached by "^" and with the drive message
    // when picked as drive 0.
    EXPECT_EQ(run({"0", "3", "^", "^", "c", "1", "c", "0", "x"}), std::nullopt);
    EXPECT_TRANSCRIPT(browser("/numbrook", top, 1, "0") + browser(m, many, 1, "3") + invalid_path +
                          browser(m, many, 1, "^") + browser("/numbrook", top, 1, "^") +
                          invalid_path + browser("/numbrook", top, 1, "c") +
                          drive_list(disk.drive_list, "1") + bad_drive +
                          browser("/numbrook", top, 1, "c") + drive_list(disk.drive_list, "0") +
                          bad_drive + browser("/numbrook", top, 1, "x"),
                      console.output);

    console.output.clear();
    disk.unsearchable.insert("");
    EXPECT_EQ(run({"x"}), std::nullopt);
    EXPECT_TRANSCRIPT(invalid_path + browser("/numbrook", {}, 0, "x"), console.output);
}

TEST_F(DirSelect, DriveList) {
    disk.add_dir("/media/usb/photos");
    disk.add_dir("/media/card");
    disk.unlistable.insert("/media/card");
    // /media/gone is in the drive list but was not added to the tree, so choosing it has to fail.
    disk.drive_list = {"/", "/media/usb", "/media/card", "/media/gone"};
    const Names drives = disk.drive_list;
    // "1" enters "empty" first, so that staying in place after a failure can be told from falling
    // back to the start folder. Refused are -1, 4 (one past the last index 3), a letter, the
    // folder that cannot be listed and the one that does not exist. A failed choice closes the
    // drive list, so each try needs a new "c".
    EXPECT_EQ(run({"1", "c", "-1", "c", "4", "c", "a", "c", "2", "c", "3", "c", "1", "u", "y"}),
              "/media/usb");
    const std::string e = "/numbrook/empty";
    EXPECT_TRANSCRIPT(
        browser("/numbrook", top, 1, "1") + browser(e, {}, 0, "c") + drive_list(drives, "-1") +
            bad_drive + browser(e, {}, 0, "c") + drive_list(drives, "4") + bad_drive +
            browser(e, {}, 0, "c") + drive_list(drives, "a") + bad_drive + browser(e, {}, 0, "c") +
            drive_list(drives, "2") + bad_drive + browser(e, {}, 0, "c") + drive_list(drives, "3") +
            bad_drive + browser(e, {}, 0, "c") + drive_list(drives, "1") +
            browser("/media/usb", {"photos"}, 1, "u") + use("/media/usb", "y"),
        console.output);
}

// On disk: the listing of a real folder, and the working directory untouched.
TEST(DirSelectOnDisk, BrowsesByPathsAndKeepsTheWorkingDirectory) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/saves/old");
    ASSERT_EQ(symlink("saves", (dir.path() + "/to_saves").c_str()), 0);
    // A link can be made before its target exists; the file follows on the next line. The link
    // leads to a file, so it must not be listed.
    ASSERT_EQ(symlink("setting.json", (dir.path() + "/to_file").c_str()), 0);
    dir.write("setting.json", "{}");
    FaultyFiles files(dir.path());
    ScriptedConsole console({"u", "n", "x"});
    Settings setting = default_settings("/tmp");
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};
    char before[PATH_MAX];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);

    EXPECT_EQ(dir_select(screen, files), std::nullopt);
    char after[PATH_MAX];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
    // The two items are saves and to_saves: a link to a folder counts as a folder, while
    // setting.json and to_file are left out.
    EXPECT_NE(console.output.find(dir.path() + "\n(-) < Page 1 / 1 > (+) | 2 Items\n"),
              std::string::npos)
        << console.output;
    EXPECT_NE(console.output.find(" saves | DIR\n"), std::string::npos);
    EXPECT_NE(console.output.find(" to_saves | DIR\n"), std::string::npos);

    // Into saves (whichever row the file system put it on) and up again.
    const std::string row = console.output.find("(0) saves | DIR") != std::string::npos ? "0" : "1";
    // The row number has to be read from the first output before this clears it.
    console.output.clear();
    console.feed({row, "^", "x"});
    EXPECT_EQ(dir_select(screen, files), std::nullopt);
    EXPECT_NE(console.output.find(dir.path() + "/saves\n(-) < Page 1 / 1 > (+) | 1 Items\n"),
              std::string::npos)
        << console.output;
    // The first and the last match differ only if the start folder was drawn at least twice, on
    // opening and after "^". Without a match both searches give npos, so the check fails then too.
    EXPECT_NE(console.output.rfind(dir.path() + "\n(-) < Page 1 / 1 > (+) | 2 Items\n"),
              console.output.find(dir.path() + "\n(-) < Page 1 / 1 > (+) | 2 Items\n"));
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

}  // namespace
}  // namespace numbrook
