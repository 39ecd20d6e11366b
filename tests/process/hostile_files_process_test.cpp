// The built program against a hostile or failing machine: data files that are FIFOs, a file
// size limit, a full disk, and signals while earned points are on their way to the profile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "numbrook/records/default_data.hpp"
#include "process/process_support.hpp"
#include "support/doubles.hpp"
#include "support/file_size_limit.hpp"

namespace numbrook::testing {
namespace {

const std::string profile = "Ann\n0\nThailand\n255;255;255\n0;0;0\nkept line";
// Play; range 4 to 04 (one number, not the same text, so EXP is earned); three rounds, all
// correct; Next Game.
const std::string game = "s\n2\n4\n04\nq1 3\ns\n8\n8\n8\nn\n";

// Every data file in place (nothing to create at start) and no pause after the last round.
void prepare(const std::string& folder) {
    std::filesystem::create_directories(folder + "/data");
    std::filesystem::create_directories(folder + "/saves");
    auto put = [&](const std::string& rel, std::string_view data) {
        int fd = ::open((folder + "/" + rel).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << rel << ": " << std::strerror(errno);
        ASSERT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
        ::close(fd);
    };
    std::string settings(default_setting_json());
    settings.replace(settings.find("1.5"), 3, "0");
    put("data/setting.json", settings);
    put("data/preset_data.json", default_preset_json());
    put("data/country.json", default_country_json());
    put("data/user_data.txt", profile);
}

std::vector<std::string> temporary_files(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder + "/data"))
        if (e.path().filename().string().find(".tmp-") != std::string::npos)
            out.push_back(e.path().filename().string());
    return out;
}

std::string gain_in(const std::string& output) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(output, m, std::regex("Total Gain     : \\+(\\d+)"))) << output;
    return m.empty() ? "?" : m[1].str();
}

// A FIFO in place of a data file is reported in one line naming it, and never waited on.
TEST(HostileFiles, FifoInPlaceOfADataFileIsReportedNotWaitedOn) {
    {
        TempDir dir;
        prepare(dir.path());
        std::filesystem::remove(dir.path() + "/data/setting.json");
        ASSERT_EQ(mkfifo((dir.path() + "/data/setting.json").c_str(), 0600), 0);
        PipeProgram p(dir.path());
        ASSERT_TRUE(
            p.wait_for("[Error] Could not read data/setting.json (is a FIFO, not a "
                       "regular file); using the default settings\n"))
            << p.output();
        ASSERT_TRUE(p.wait_for(">> ")) << p.output();
        p.send("x\n1\n");
        const int status = p.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    {
        TempDir dir;
        prepare(dir.path());
        std::filesystem::remove(dir.path() + "/data/country.json");
        std::filesystem::remove(dir.path() + "/data/user_data.txt");
        ASSERT_EQ(mkfifo((dir.path() + "/data/country.json").c_str(), 0600), 0);
        PipeProgram p(dir.path());
        ASSERT_TRUE(p.wait_for("What is your name?")) << p.output();
        p.send("Ann\n1\n\n");
        ASSERT_TRUE(
            p.wait_for("[Error] data/country.json could not be read (is a FIFO, not a "
                       "regular file); your country is set to Unknown\n"))
            << p.output();
        ASSERT_TRUE(p.wait_for("Okay, You choose Unknown")) << p.output();
        p.send("\n\nx\n1\n");
        const int status = p.finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_EQ(dir.read("data/user_data.txt"), "Ann\n0\nUnknown\n255;255;255\n0;0;0\n");
    }
}

// A profile write that fails (a file size limit, a full disk) is reported in one line; the
// program goes on with the points in memory, the old profile stays whole and no temporary
// file is left.
void expect_failed_award_write(const std::string& folder, PipeProgram& p, const char* reason) {
    ASSERT_TRUE(p.wait_for(">> ")) << p.output();
    p.send(game + "\n\n");
    ASSERT_TRUE(p.wait_for(std::string("[Error] Could not write data/user_data.txt (") + reason +
                           "); the new EXP is kept for this run only"))
        << p.output();
    p.send("x\nx\n1\n");
    const int status = p.finish();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream f(folder + "/data/user_data.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), profile);
    EXPECT_EQ(temporary_files(folder), std::vector<std::string>{});
}

TEST(HostileFiles, FileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    TempDir dir;
    prepare(dir.path());
    PipeProgram p(dir.path(), 10);  // ulimit -f: files may grow to 10 bytes
    expect_failed_award_write(dir.path(), p, "File too large");
}

// Needs root to mount a small file system; skipped otherwise.
TEST(HostileFiles, FullDiskFailsTheWriteAndKeepsTheOldProfile) {
    TempDir dir;
    const std::string disk = dir.path() + "/disk";
    std::filesystem::create_directories(disk);
    if (::mount("numbrook-test", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small file system: " << std::strerror(errno);
    prepare(disk);
    {
        // Fill the rest of the disk.
        int fd = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
    }
    {
        PipeProgram p(disk);
        expect_failed_award_write(disk, p, "No space left on device");
    }
    ::umount(disk.c_str());
}

// SIGTERM and SIGHUP at the pause after the award end the program as Ctrl-C does: the
// points earned are written first.
TEST(HostileFiles, SignalDuringTheAwardWritesThePointsFirst) {
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        TempDir dir;
        prepare(dir.path());
        PipeProgram p(dir.path());
        ASSERT_TRUE(p.wait_for(">> ")) << p.output();
        p.send(game);
        ASSERT_TRUE(p.wait_for("Total Gain")) << p.output();
        ASSERT_TRUE(p.wait_for("Press enter key to continue. ")) << p.output();
        p.signal(sig);
        const int status = p.finish(false);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(dir.read("data/user_data.txt"),
                  "Ann\n" + gain_in(p.output()) + "\nThailand\n255;255;255\n0;0;0\nkept line");
    }
}

}  // namespace
}  // namespace numbrook::testing
