// A process stopped by SIGKILL before each step that changes the disk, during a first start
// and during a profile write: every file is then the old one or the new one, never part of
// one, and the next start leaves no temporary file behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "numbrook/program/program.hpp"
#include "numbrook/records/default_data.hpp"
#include "process/crash_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

namespace fs = std::filesystem;

// Runs the start-up and main loop on the real files of folder, with typed lines.
void start(DiskFiles& files, const std::vector<std::string>& typed) {
    ScriptedConsole console(typed);
    FakeClock clock;
    FixedCalendar calendar;
    SeededRandom random;
    FakeHttps https;
    ScriptedKeys keys;
    App app(Seams{console, clock, calendar, random, files, https, keys});
    run(app);
}

// Every file below folder (path relative to it) with its content.
std::map<std::string, std::string> files_in(const TempDir& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        if (e.is_regular_file())
            out[fs::relative(e.path(), dir.path()).string()] =
                dir.read(fs::relative(e.path(), dir.path()).string());
    return out;
}

std::vector<std::string> temporary_files(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& [path, content] : files_in(dir))
        if (path.find(".tmp-") != std::string::npos) out.push_back(path);
    return out;
}

void clear(const TempDir& dir) {
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
}

const std::vector<std::string> wizard = {"Ann", "1", "", "0", "1", "", "", "x", "1"};
const std::vector<std::string> leave = {"x", "1"};
const std::string new_profile = "Ann\n0\nAfghanistan\n255;255;255\n0;0;0\n";

TEST(Crash, FirstStartStoppedAtAnyStepLeavesWholeFiles) {
    TempDir dir;
    // The files a whole first start makes.
    {
        DiskFiles files(dir.path());
        start(files, wizard);
    }
    const std::map<std::string, std::string> made = files_in(dir);
    ASSERT_EQ(made.size(), 4u);
    ASSERT_EQ(made.at("data/user_data.txt"), new_profile);
    ASSERT_EQ(made.at("data/country.json"), default_country_json());

    CrashSweep sweep;
    sweep.prepare = [&] { clear(dir); };
    sweep.body = [](DiskFiles& f) { start(f, wizard); };
    sweep.check = [&](int, bool finished) {
        for (const auto& [path, content] : files_in(dir)) {
            if (path.find(".tmp-") != std::string::npos) continue;
            if (path == "data/user_data.txt" && content == "E") continue;  // the new-profile mark
            ASSERT_TRUE(made.count(path)) << path;
            EXPECT_EQ(content, made.at(path)) << path;
        }
        if (finished) return;
        // The next start: a profile that was not finished runs the wizard again.
        {
            DiskFiles files(dir.path());
            const bool done = fs::exists(dir.path() + "/data/user_data.txt") &&
                              dir.read("data/user_data.txt") == new_profile;
            start(files, done ? leave : wizard);
        }
        EXPECT_EQ(temporary_files(dir), std::vector<std::string>{});
        EXPECT_EQ(files_in(dir), made);
    };
    const CrashSweepResult swept = sweep_crashes(dir.path(), sweep, 200);
    EXPECT_TRUE(swept.finished);
    EXPECT_GT(swept.runs, 20);  // every step of four files was tried
}

TEST(Crash, ProfileWriteStoppedAtAnyStepLeavesTheOldOrTheNewFile) {
    TempDir dir;
    {
        DiskFiles files(dir.path());
        start(files, wizard);
    }
    const std::string old_profile = "Ann\n7\nAfghanistan\n1;2;3\n4;5;6\nkept\r\nlast";
    const std::string next_profile = "Ann\n12\nAfghanistan\n1;2;3\n4;5;6\nkept\r\nlast";
    const std::string path = dir.path() + "/data/user_data.txt";
    const auto award = [](DiskFiles& f) {
        ProfileRead p = parse_profile(f.read(profile_path, max_profile_file).value_or(""));
        p.player->gain_exp(5);
        if (!write_data(*p.player, f)) _exit(3);
    };
    CrashSweep sweep;
    sweep.prepare = [&] {
        dir.write("data/user_data.txt", old_profile);
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    };
    sweep.body = award;
    sweep.check = [&](int, bool finished) {
        const std::string now = dir.read("data/user_data.txt");
        EXPECT_TRUE(now == old_profile || now == next_profile) << now;
        if (finished) {
            EXPECT_EQ(now, next_profile);
        }
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        {
            DiskFiles files(dir.path());
            start(files, leave);
        }
        EXPECT_EQ(temporary_files(dir), std::vector<std::string>{});
        EXPECT_EQ(dir.read("data/user_data.txt"), now);
    };
    const CrashSweepResult swept = sweep_crashes(dir.path(), sweep, 50);
    EXPECT_TRUE(swept.finished);
    EXPECT_GT(swept.runs, 5);  // create, chmod, write, sync, close, rename, sync folder
}

}  // namespace
}  // namespace numbrook::testing
