// The built program's console: a prompt drawn again when the program goes on after a stop,
// and standard input that is no text ending the program cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include "process/process_support.hpp"
#include "process/pty_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

// Stopped at a line prompt and continued (as with Ctrl-Z and fg): the prompt is drawn again
// on the line the shell left, and the game reads lines as before.
TEST(ConsoleProcess, PromptIsDrawnAgainAfterAStop) {
    TempDir dir;
    dir.write("data/user_data.txt", test_profile);
    PtyProgram p(dir.path(), PtyProgram::Start::Job);
    const termios before = p.mode();
    ASSERT_TRUE(p.wait_for("V.0.4.23 Alpha")) << p.output();
    ASSERT_TRUE(p.wait_for(">> ")) << p.output();
    p.signal(SIGTSTP);
    ASSERT_TRUE(p.wait_stopped()) << p.output();
    const std::size_t stopped_at = p.output().size();
    p.signal(SIGCONT);
    ASSERT_TRUE(p.wait_for(">> ")) << p.output();
    EXPECT_EQ(p.output().substr(stopped_at), ">> ");
    quit_from_title(p, before);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr long memory_limit_kib = -1;  // the sanitizer's reserved memory is past any limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long memory_limit_kib = -1;
#else
constexpr long memory_limit_kib = 1 << 20;
#endif
#else
constexpr long memory_limit_kib = 1 << 20;
#endif

// Input without end or line break (/dev/zero): one error line for the over-long line, then
// the game ends as at the end of input, within a fixed memory limit.
TEST(ConsoleProcess, EndlessInputWithoutALineBreakEndsCleanly) {
    TempDir dir;
    dir.write("data/user_data.txt", test_profile);
    const ProcessResult r = run_program_reading(dir.path(), "/dev/zero", memory_limit_kib);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(
        r.output.find(">> [Error] Input line longer than 1048576 bytes; it was discarded\n>> "),
        std::string::npos)
        << r.output;
    std::size_t errors = 0;
    for (std::size_t at = r.output.find("[Error]"); at != std::string::npos;
         at = r.output.find("[Error]", at + 1))
        ++errors;
    EXPECT_EQ(errors, 1u) << r.output;
}

}  // namespace
}  // namespace numbrook::testing
