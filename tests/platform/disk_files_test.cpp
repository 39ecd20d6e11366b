// The real file seam: reads that tell missing from failed, never wait on a FIFO and keep to
// a size limit; atomic replaces that keep the old file and its mode; exclusive creation.
#include "numbrook/platform/disk_files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "support/doubles.hpp"

namespace numbrook {
namespace {

using testing::TempDir;

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(DiskFiles, ReadsTellMissingFromFailed) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/a.txt", "hello");
    std::filesystem::create_directories(dir.path() + "/data/folder");
    ASSERT_EQ(mkfifo((dir.path() + "/data/fifo").c_str(), 0600), 0);

    FileRead ok = files.read("data/a.txt", 100);
    EXPECT_EQ(ok.status, ReadStatus::Ok);
    EXPECT_EQ(ok.data, "hello");
    EXPECT_EQ(files.read(dir.path() + "/data/a.txt", 100).data, "hello");  // absolute path

    EXPECT_EQ(files.read("data/none.txt", 100).status, ReadStatus::Missing);
    struct Case {
        std::string path, error;
        std::size_t limit;
    };
    for (const Case& c : {Case{"data/folder", "is a folder, not a file", 100},
                          Case{"data/fifo", "is a FIFO, not a regular file", 100},
                          Case{"data/a.txt", "is larger than 4 bytes", 4}}) {
        FileRead r = files.read(c.path, c.limit);  // the FIFO must not block
        EXPECT_EQ(r.status, ReadStatus::Failed) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
        EXPECT_EQ(r.data, "") << c.path;
    }
    EXPECT_EQ(files.open_read("data/fifo").status, ReadStatus::Failed);
    EXPECT_EQ(files.open_read("data/none.txt").status, ReadStatus::Missing);
}

TEST(DiskFiles, StreamedReadGivesTheWholeFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    const std::string big(100000, 'x');
    dir.write("big.txt", big);
    FileStream s = files.open_read("big.txt");
    ASSERT_TRUE(s.stream);
    std::string got;
    char buf[777];
    for (std::ptrdiff_t n; (n = s.stream->read(buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(got, big);
}

TEST(DiskFiles, AtomicReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/p.txt", "old");
    ASSERT_EQ(chmod((dir.path() + "/data/p.txt").c_str(), 0600), 0);
    std::string err;
    ASSERT_TRUE(files.write_atomic("data/p.txt", "new", &err)) << err;
    EXPECT_EQ(dir.read("data/p.txt"), "new");
    struct stat st {};
    ASSERT_EQ(stat((dir.path() + "/data/p.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(names_in(dir.path() + "/data"), std::vector<std::string>{"p.txt"});
}

TEST(DiskFiles, FailedReplaceLeavesTheOldFileWhole) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/p.txt", "old");
    std::filesystem::create_directories(dir.path() + "/data/target");
    std::string err;
    // A folder cannot be replaced by a file: the rename fails after the data was written.
    EXPECT_FALSE(files.write_atomic("data/target", "new", &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(names_in(dir.path() + "/data"), (std::vector<std::string>{"p.txt", "target"}));
    EXPECT_FALSE(files.write_atomic("missing/p.txt", "new", &err));
}

TEST(DiskFiles, CreateNewNeverTouchesAnExistingFileOrLink) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("kept.txt", "mine");
    ASSERT_EQ(symlink((dir.path() + "/kept.txt").c_str(), (dir.path() + "/link.txt").c_str()), 0);
    std::string err;
    EXPECT_FALSE(files.create_new("kept.txt", "other", &err));
    EXPECT_FALSE(files.create_new("link.txt", "other", &err));
    EXPECT_EQ(dir.read("kept.txt"), "mine");
    EXPECT_TRUE(files.create_new("fresh.txt", "data", &err)) << err;
    EXPECT_EQ(dir.read("fresh.txt"), "data");
}

TEST(DiskFiles, CreateNewFailingPartWayLeavesNoFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    // Files of this process may grow to 10 bytes: the write stops part-way with EFBIG.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string err;
    const bool ok = files.create_new("big.json", std::string(100, 'x'), &err);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "File too large; the unfinished file was removed");
    EXPECT_FALSE(dir.exists("big.json"));
}

TEST(DiskFiles, ListingGivesEveryEntryAndWhetherItIsAFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("top/file.txt", "x");
    std::filesystem::create_directories(dir.path() + "/top/sub");
    ASSERT_EQ(mkfifo((dir.path() + "/top/fifo").c_str(), 0600), 0);
    const std::string top = dir.path() + "/top";
    ASSERT_EQ(symlink("file.txt", (top + "/to_file").c_str()), 0);
    ASSERT_EQ(symlink("sub", (top + "/to_sub").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (top + "/dangling").c_str()), 0);

    for (const std::string& path : {std::string("top"), top}) {
        DirListing l = files.list_dir(path);
        ASSERT_TRUE(l.ok) << l.error;
        std::vector<std::pair<std::string, bool>> got;
        for (const DirEntry& e : l.entries) got.emplace_back(e.name, e.regular_file);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"dangling", false},
                                                                  {"fifo", false},
                                                                  {"file.txt", true},
                                                                  {"sub", false},
                                                                  {"to_file", true},
                                                                  {"to_sub", false}}));
    }
    for (const std::string& bad : {std::string("missing"), std::string("top/file.txt")}) {
        DirListing l = files.list_dir(bad);
        EXPECT_FALSE(l.ok) << bad;
        EXPECT_FALSE(l.error.empty()) << bad;
        EXPECT_TRUE(l.entries.empty()) << bad;
    }
}

TEST(DiskFiles, DrivesStartAtTheRootAndAreFolders) {
    TempDir dir;
    DiskFiles files(dir.path());
    const std::vector<std::string> drives = files.drives();
    ASSERT_FALSE(drives.empty());
    EXPECT_EQ(drives.front(), "/");
    for (const std::string& d : drives) EXPECT_TRUE(files.is_dir(d)) << d;
}

}  // namespace
}  // namespace numbrook
