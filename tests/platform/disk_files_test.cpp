// The real file seam: reads that tell missing from failed, never wait on a FIFO and keep to
// a size limit; atomic replaces that keep the old file and its mode; exclusive creation.
#include "numbrook/platform/disk_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "support/doubles.hpp"

namespace numbrook {
namespace {

using testing::FileSizeLimit;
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
    std::string err;
    bool ok = false;
    {
        // Files of this process may grow to 10 bytes: the write stops part-way with EFBIG.
        const FileSizeLimit limit(10);
        ASSERT_TRUE(limit.ok());
        ok = files.create_new("big.json", std::string(100, 'x'), &err);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "File too large; the unfinished file was removed");
    EXPECT_FALSE(dir.exists("big.json"));
}

// The disk's steps of a replace, in order: the data reaches a temporary file and is synced
// before the rename puts it in place, and the old file is whole until then.
TEST(DiskFiles, AtomicReplaceWritesSyncsThenRenames) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/p.txt", "old");
    std::vector<std::string> steps;
    files.before_step = [&](std::string_view step) {
        steps.emplace_back(step);
        if (step == "rename") {
            EXPECT_EQ(dir.read("data/p.txt"), "old");
            const std::vector<std::string> names = names_in(dir.path() + "/data");
            ASSERT_EQ(names.size(), 2u);
            EXPECT_TRUE(names[1].starts_with("p.txt.tmp-")) << names[1];
            EXPECT_EQ(dir.read("data/" + names[1]), "new");
        }
    };
    std::string err;
    ASSERT_TRUE(files.write_atomic("data/p.txt", "new", &err)) << err;
    EXPECT_EQ(steps, (std::vector<std::string>{"create", "chmod", "write", "sync", "close",
                                               "rename", "sync folder"}));
    EXPECT_EQ(dir.read("data/p.txt"), "new");
}

TEST(DiskFiles, ReplaceFailingUnderASizeLimitLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/p.txt", "old");
    std::string err;
    bool ok = false;
    {
        const FileSizeLimit limit(10);
        ASSERT_TRUE(limit.ok());
        ok = files.write_atomic("data/p.txt", std::string(100, 'x'), &err);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(err, "File too large");
    EXPECT_EQ(dir.read("data/p.txt"), "old");
    EXPECT_EQ(names_in(dir.path() + "/data"), std::vector<std::string>{"p.txt"});
}

// A new file appears under its name only whole: written and synced as a temporary file, then
// linked. A crash before the link leaves only the temporary file, which the next start removes.
TEST(DiskFiles, CreateNewLinksAWholeFileUnderTheName) {
    TempDir dir;
    DiskFiles files(dir.path());
    std::filesystem::create_directories(dir.path() + "/data");
    std::vector<std::string> steps;
    files.before_step = [&](std::string_view step) {
        steps.emplace_back(step);
        if (step == "link") {
            EXPECT_FALSE(dir.exists("data/c.json"));
        }
    };
    std::string err;
    ASSERT_TRUE(files.create_new("data/c.json", "[1, 2]", &err)) << err;
    EXPECT_EQ(steps, (std::vector<std::string>{"create", "write", "sync", "close", "link", "unlink",
                                               "sync folder"}));
    EXPECT_EQ(dir.read("data/c.json"), "[1, 2]");
    EXPECT_EQ(names_in(dir.path() + "/data"), std::vector<std::string>{"c.json"});

    // The process stops at the link: no file under the name, a temporary file beside it.
    struct Stop {};
    files.before_step = [](std::string_view step) {
        if (step == "link") throw Stop{};
    };
    EXPECT_THROW(files.create_new("data/d.json", "[3]", &err), Stop);
    files.before_step = nullptr;
    EXPECT_FALSE(dir.exists("data/d.json"));
    EXPECT_EQ(names_in(dir.path() + "/data").size(), 2u);
    EXPECT_EQ(files.remove_leftovers("data"), 1u);
    EXPECT_EQ(names_in(dir.path() + "/data"), std::vector<std::string>{"c.json"});
}

TEST(DiskFiles, LeftoversAreOnlyTemporaryFilesOfTheProgramsForm) {
    TempDir dir;
    DiskFiles files(dir.path());
    const std::string data = dir.path() + "/data";
    for (const char* name : {"user_data.txt.tmp-0123456789ab", "setting.json.tmp-ffffffffffff"})
        dir.write(std::string("data/") + name, "part");
    const std::vector<std::string> kept = {
        "keep.txt",                // an ordinary file
        "a.tmp-0123456789",        // too few digits
        "a.tmp-0123456789abc",     // too many
        "a.tmp-0123456789AB",      // not lower case
        ".tmp-0123456789ab",       // no name before the mark
        "a.tmp-0123456789ag",      // not hexadecimal
        "folder.tmp-0123456789ab"  // a folder
    };
    for (const std::string& name : kept) {
        if (name.starts_with("folder"))
            std::filesystem::create_directories(data + "/" + name);
        else
            dir.write("data/" + name, "mine");
    }
    // A link of that form is never followed nor removed.
    ASSERT_EQ(symlink((data + "/keep.txt").c_str(), (data + "/link.txt.tmp-0123456789ab").c_str()),
              0);
    EXPECT_EQ(files.remove_leftovers("data"), 2u);
    std::vector<std::string> expected = kept;
    expected.push_back("link.txt.tmp-0123456789ab");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(data), expected);
    EXPECT_EQ(dir.read("data/keep.txt"), "mine");
    EXPECT_EQ(files.remove_leftovers("missing"), 0u);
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
