// The Check For Update screen as whole transcripts, with a fake HTTPS client.
#include "numbrook/screens/update_check.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "numbrook/platform/https_client.hpp"
#include "support/doubles.hpp"
#include "support/tls_server.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

const ReleaseLinks links{"https://releases.example.org/numbrook", "https://example.org/download",
                         "https://example.org/numbrook"};
// The fake client looks answers up by the exact address, so this must equal what the screen builds
// from the archive link.
const std::string version_url =
    "https://releases.example.org/numbrook/main/current_official_version.txt";
const std::string log_url = "https://releases.example.org/numbrook/main/doc/change_log.txt";
const std::string pause = "Press enter key to exit. \n";

// One drawing of the screen with its prompt and the typed line.
std::string screen(const std::string& latest, const std::string& typed,
                   const std::string& download = "https://example.org/download") {
    // The typed line is part of the drawing here because ScreenHarness switches echo on, unlike
    // the harness of the title menu tests.
    return lines({"", "Check For Update                      (x,-)", RULE,
                  "Current Version : 0.4.23", "Latest Version  : " + latest, "",
                  "(c , +) - Check Update", "(s , *) - See Latest Change Log", "",
                  "Download Latest Version Here :", download, RULE, ">> " + typed});
}

std::string checking(const std::string& result) {
    return lines({"", "Checking For Update...", result});
}

// Each test creates its own instance, so answers, requests and the version found do not carry over
// from one test or table row to the next.
struct UpdateCheck : ScreenHarness {
    UpdateCheck() { app.links = links; }
    void serve(const std::string& url, const std::string& body) {
        // A later answer for the same address replaces the earlier one.
        https.answers.insert_or_assign(url, Result<std::string>(body));
    }
    void fail(const std::string& url, const std::string& error) {
        // The qualified name is needed, as the member function fail hides the one of the
        // namespace.
        https.answers.insert_or_assign(url, Result<std::string>(numbrook::fail(error)));
    }
    // The screen with these lines typed; it must return by itself.
    std::string show(std::vector<std::string> input) {
        console.feed(std::move(input));
        update_check_screen(app);
        // Lines left over would mean that the screen returned too early. If it asked for more than
        // it was given, EndOfInput would be thrown instead.
        EXPECT_TRUE(console.input.empty());
        // Gives only the output since the last call, so several visits within one test can be
        // compared one by one.
        return console.take();
    }
};

TEST(UpdateCheck, NewerVersionFoundAndKeptForTheRun) {
    UpdateCheck h;
    h.serve(version_url, "0.4.24\n");
    // The empty line between the two commands answers the pause after the check.
    EXPECT_TRANSCRIPT(screen("-.-.-", "c") + checking("New Update Avalible ( 0.4.24 )") + pause +
                          screen("0.4.24", "x"),
                      h.show({"c", "", "x"}));
    EXPECT_EQ(h.app.lastest_version, "0.4.24");
    // Exactly one request, and only for the version text: drawing the screen does not fetch
    // anything.
    EXPECT_EQ(h.https.requested, std::vector<std::string>{version_url});
    // Leaving and opening the screen again shows what the check found.
    EXPECT_TRANSCRIPT(screen("0.4.24", "-"), h.show({"-"}));
}

TEST(UpdateCheck, MessageAndLatestVersionForEachFetchedText) {
    struct Case {
        std::string body;
        bool newer;
        std::string latest;
    };
    const std::string longest = "0.4." + std::string(60, '9');  // 64 bytes: still a version
    const Case cases[] = {
        {"0.4.23", false, "0.4.23"},
        {"0.4.23\n", false, "0.4.23"},
        {"0.3.30\n", false, "0.3.30"},
        {"0.4", false, "0.4"},
        {"0.5.0\n", true, "0.5.0"},
        {"1.0.0", true, "1.0.0"},
        {"0.4.23.1", true, "0.4.23.1"},
        {"0.4.x\n", true, "0.4.x"},
        {"0.4.\n24\n", true, "0.4.24"},        // every line feed removed
        {"0.4.24\r\n", true, "0.4.24"},        // a carriage return is removed too
        {"0.4.2\x1b[5m4", true, "0.4.2[5m4"},  // no escape sequence reaches the screen
        {"0.4.23\x07", false, "0.4.23"},
        {"0.4.\xff", true, "0.4.\xef\xbf\xbd"},  // invalid UTF-8 replaced
        {longest, true, longest},
    };
    for (const Case& c : cases) {
        UpdateCheck h;
        h.serve(version_url, c.body);
        // The second message names the running version, not the fetched one. With 0.3.30 it still
        // says 0.4.23, while the next drawing shows 0.3.30 as the latest.
        const std::string message = c.newer ? "New Update Avalible ( " + c.latest + " )"
                                            : "You're on latest version ( 0.4.23 )";
        EXPECT_TRANSCRIPT(screen("-.-.-", "+") + checking(message) + pause + screen(c.latest, "x"),
                          h.show({"+", "", "x"}))
            << c.body;
        // The text is kept in its cleaned form, so later drawings need no further cleaning to
        // match.
        EXPECT_EQ(h.app.lastest_version, c.latest) << c.body;
    }
}

TEST(UpdateCheck, FailedCheckSaysWhyAndKeepsTheLatestVersion) {
    struct Case {
        std::string what;
        Result<std::string> answer;
        std::string error;
    };
    // Error texts are cleaned like version texts: the escape byte and the line feed go, the
    // invalid byte is replaced. The last row has 4 + 61 = 65 bytes, one more than is accepted.
    const Case cases[] = {
        {"no connection", fail("no connection to the server"), "no connection to the server"},
        {"certificate", fail("the server's certificate could not be verified"),
         "the server's certificate could not be verified"},
        {"status", fail("the server answered with status 404"),
         "the server answered with status 404"},
        {"time limit", fail("no answer within the time limit"), "no answer within the time limit"},
        {"error text with controls", fail("bad\x1b[2J\nthing\xff"), "bad[2Jthing\xef\xbf\xbd"},
        {"version text too long", std::string("0.4." + std::string(61, '9')),
         "the version text is longer than 64 bytes"},
    };
    for (const Case& c : cases) {
        UpdateCheck h;
        // A value other than the initial one, so that both clearing and resetting it on failure
        // would be noticed.
        h.app.lastest_version = "0.4.20";
        h.https.answers.insert_or_assign(version_url, c.answer);
        // After a failure there is no pause: the screen is drawn again at once, and the script has
        // no empty line for it.
        EXPECT_TRANSCRIPT(screen("0.4.20", "c") +
                              checking("[Error] Could not check for update (" + c.error + ")") +
                              screen("0.4.20", "x"),
                          h.show({"c", "x"}))
            << c.what;
        EXPECT_EQ(h.app.lastest_version, "0.4.20") << c.what;
    }
}

TEST(UpdateCheck, UnconfiguredBuildFailsWithoutARequest) {
    UpdateCheck h;
    const std::string page = "https://numbrook.invalid/download";
    // Only the archive address decides whether a request can be made. The download page is still
    // shown as given.
    h.app.links =
        ReleaseLinks{"https://numbrook.invalid/archive", page, "https://numbrook.invalid/"};
    const std::string why = " (no release archive address was set when this program was built)";
    EXPECT_TRANSCRIPT(screen("-.-.-", "c", page) +
                          checking("[Error] Could not check for update" + why) +
                          screen("-.-.-", "s", page) + "[Error] Could not fetch the change log" +
                          why + "\n" + screen("-.-.-", "x", page),
                      h.show({"c", "s", "x"}));
    // Both commands must give up before they reach the client, since the fake records a request
    // even when it has no answer for it.
    EXPECT_TRUE(h.https.requested.empty());
    EXPECT_EQ(h.app.lastest_version, "-.-.-");
}

TEST(UpdateCheck, ChangeLogPrintedWithoutControlSequences) {
    UpdateCheck h;
    h.app.lastest_version = "0.4.24";
    // The literals are split after \x9b because a hex escape takes in every hex digit that
    // follows, here the 3 and 1 of "31m". The bytes c2 9b are a valid control character and
    // vanish, while a lone 9b is invalid UTF-8 and becomes the replacement character. The tab
    // stays.
    h.serve(log_url,
            "0.4.24\r\n- Faster \x1b[2J\x1b[Hstart\n\x1b]0;pwned\x07\tTab kept\n"
            "- \xc2\x9b"
            "31mred\x9b"
            "0m\x7f end\n");
    const std::string log = lines({"0.4.24", "- Faster [2J[Hstart", "]0;pwned\tTab kept",
                                   "- 31mred\xef\xbf\xbd"
                                   "0m end"});
    const std::string shown =
        lines({"", "Latest Change Log", RULE}) + log + lines({"", RULE}) + pause;
    // Both spellings open the log, and each opening fetches it anew, hence two requests below. The
    // version shown is not changed by reading the log.
    EXPECT_TRANSCRIPT(
        screen("0.4.24", "s") + shown + screen("0.4.24", "*") + shown + screen("0.4.24", "x"),
        h.show({"s", "", "*", "", "x"}));
    EXPECT_EQ(h.app.lastest_version, "0.4.24");
    EXPECT_EQ(h.https.requested, (std::vector<std::string>{log_url, log_url}));
}

TEST(UpdateCheck, ChangeLogFailure) {
    UpdateCheck h;
    h.fail(log_url, "the answer is larger than 1048576 bytes");
    EXPECT_TRANSCRIPT(screen("-.-.-", "s") +
                          "[Error] Could not fetch the change log (the answer is larger than "
                          "1048576 bytes)\n" +
                          screen("-.-.-", "x"),
                      h.show({"s", "x"}));
}

TEST(UpdateCheck, OtherCommandsAreInvalid) {
    UpdateCheck h;
    std::string expected;
    // "//" opens this screen from the title menu but means nothing inside it. Commands are matched
    // exactly here too.
    for (const char* typed : {"X", "c ", "//", "a", ""})
        expected += screen("-.-.-", typed) + "[Error] Invalid Input\n";
    EXPECT_TRANSCRIPT(expected + screen("-.-.-", "x"), h.show({"X", "c ", "//", "a", "", "x"}));
    EXPECT_TRUE(h.https.requested.empty());
}

TEST(UpdateCheck, EndOfInputEndsTheScreen) {
    UpdateCheck h;
    h.serve(version_url, "0.4.24");
    h.console.feed({"c"});
    // The script ends at the pause after a successful check. The exception leaves the screen and
    // is for the caller to handle.
    EXPECT_THROW(update_check_screen(h.app), EndOfInput);
    // The version is stored before the pause, so it survives the input ending there.
    EXPECT_EQ(h.app.lastest_version, "0.4.24");
}

// A console that keeps what a flush made visible, for a look from another thread.
class FlushedConsole : public ScriptedConsole {
  public:
    void flush() override {
        // The screen's thread flushes while another thread calls shown, so the copy is guarded.
        // The output itself is not locked and must be read from outside only after the threads
        // have joined.
        std::lock_guard<std::mutex> lock(mutex_);
        // Text written but not yet flushed stays out of the copy, so a missing flush before the
        // request would make the test fail.
        shown_ = output;
    }
    std::string shown() {
        std::lock_guard<std::mutex> lock(mutex_);
        return shown_;
    }

  private:
    std::mutex mutex_;
    std::string shown_;
};

// Against a server that never answers, with the real client: "Checking For Update..." is
// on the screen while the request waits, and Ctrl-C then ends the request and the program
// as at a prompt, with no error line.
TEST(UpdateCheck, CheckingLineShownWhileWaitingAndCtrlCEndsIt) {
    SilentListener silent;
    UpdateCheck h;
    FlushedConsole console;
    std::atomic<bool> interrupted = false;
    HttpsLimits limits;
    limits.connect_ms = limits.total_ms = 60000;  // only the interrupt ends it this soon
    HttpsClient client(limits, {}, [&] { return interrupted.load(); });
    // A second App is needed to put the real client in place of the fake one. The settings,
    // palette, version and links that the screen uses are set by hand.
    App app{Seams{console, h.clock, h.calendar, h.random, h.files, client}};
    app.setting = h.app.setting;
    app.pal = h.app.pal;
    app.lastest_version = "-.-.-";
    app.links = ReleaseLinks{"https://127.0.0.1:" + std::to_string(silent.port()),
                             links.download_page, links.project_page};
    console.echo = true;
    console.feed({"c"});
    std::string seen;
    std::thread player([&] {
        // Waits until the server has been reached, for at least 60000 sleeps of one millisecond
        // before giving up, so a failed connection cannot hang the test.
        for (int i = 0; i < 60000 && !silent.reached(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The copy is taken before the interrupt is raised, so it shows the screen as it was
        // during the wait.
        seen = console.shown();
        interrupted = true;
    });
    // The check is not fatal, so the join below is reached even when it fails. Destroying a thread
    // that was not joined would end the whole test program.
    EXPECT_THROW(update_check_screen(app), EndOfInput);
    player.join();
    const std::string expected = screen("-.-.-", "c") + lines({"", "Checking For Update..."});
    EXPECT_TRANSCRIPT(expected, seen);
    // The complete output equals what was visible during the wait: the interrupt added neither an
    // error line nor another drawing.
    EXPECT_TRANSCRIPT(expected, console.output);
    EXPECT_EQ(app.lastest_version, "-.-.-");
}

}  // namespace
}  // namespace numbrook::testing
