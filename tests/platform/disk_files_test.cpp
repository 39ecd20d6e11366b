// The real file seam: reads that tell missing from failed, never wait on a FIFO and keep to
// a size limit; atomic replaces that keep the old file and its mode; exclusive creation.
#include "numbrook/platform/disk_files.hpp"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "support/doubles.hpp"
#include "support/file_size_limit.hpp"
#include "support/outcome.hpp"

namespace numbrook {
namespace {

using testing::FileSizeLimit;
using testing::outcome;
using testing::TempDir;

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The calls that change the disk, noted by what they act on and then made: paths below the
// folder, with a temporary name's random digits shown as "*". Links can be made to fail as on
// a file system without hard links.
class RecordingCalls : public DiskCalls {
  public:
    explicit RecordingCalls(const std::string& root) : root_(root + "/") {}

    std::vector<std::string> trace;
    bool without_links = false;

    int open(const std::string& path, int flags, mode_t mode) override {
        const bool creates = (flags & O_CREAT) && (flags & O_EXCL);
        trace.push_back((creates ? "create " : "open ") + shown(path));
        const int fd = DiskCalls::open(path, flags, mode);
        if (fd >= 0) open_[fd] = shown(path);
        return fd;
    }
    bool write_all(int fd, std::string_view data) override {
        trace.push_back("write " + open_[fd]);
        return DiskCalls::write_all(fd, data);
    }
    int fsync(int fd) override {
        trace.push_back("fsync " + open_[fd]);
        return DiskCalls::fsync(fd);
    }
    int fchmod(int fd, mode_t mode) override {
        trace.push_back("fchmod " + open_[fd]);
        return DiskCalls::fchmod(fd, mode);
    }
    int close(int fd) override {
        trace.push_back("close " + open_[fd]);
        open_.erase(fd);
        return DiskCalls::close(fd);
    }
    int rename(const std::string& from, const std::string& to) override {
        trace.push_back("rename " + shown(from) + " " + shown(to));
        return DiskCalls::rename(from, to);
    }
    int link(const std::string& from, const std::string& to) override {
        trace.push_back("link " + shown(from) + " " + shown(to));
        if (!without_links) return DiskCalls::link(from, to);
        errno = EPERM;
        return -1;
    }
    int unlink(const std::string& path) override {
        trace.push_back("unlink " + shown(path));
        return DiskCalls::unlink(path);
    }

  private:
    std::string shown(const std::string& path) const {
        std::string s = path.starts_with(root_) ? path.substr(root_.size()) : path;
        const std::size_t mark = s.rfind(".tmp-");
        if (mark != std::string::npos && s.size() - mark == 17) s.replace(mark + 5, 12, "*");
        return s;
    }
    std::string root_;
    std::map<int, std::string> open_;
};

TEST(DiskFiles, ReadsTellMissingFromFailed) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/a.txt", "hello");
    std::filesystem::create_directories(dir.path() + "/data/folder");
    ASSERT_EQ(mkfifo((dir.path() + "/data/fifo").c_str(), 0600), 0);

    const Result<std::string> ok = files.read("data/a.txt", 100);
    ASSERT_EQ(outcome(ok), "ok");
    EXPECT_EQ(*ok, "hello");
    EXPECT_EQ(files.read(dir.path() + "/data/a.txt", 100).value(), "hello");  // absolute path

    struct Case {
        std::string path;
        std::size_t limit;
        std::string outcome;
    };
    for (const Case& c : {Case{"data/none.txt", 100, "missing: No such file or directory"},
                          Case{"data/folder", 100, "failed: is a folder, not a file"},
                          Case{"data/fifo", 100, "failed: is a FIFO, not a regular file"},
                          Case{"data/a.txt", 4, "failed: is larger than 4 bytes"}}) {
        EXPECT_EQ(outcome(files.read(c.path, c.limit)), c.outcome);  // the FIFO must not block
    }
    EXPECT_EQ(outcome(files.open_read("data/fifo")), "failed: is a FIFO, not a regular file");
    EXPECT_EQ(outcome(files.open_read("data/none.txt")), "missing: No such file or directory");
}

// A file of exactly the limit is read whole, and one byte more is refused: small files, and
// files that take more than one read of the buffer.
TEST(DiskFiles, ReadTakesAFileOfExactlyItsLimit) {
    TempDir dir;
    DiskFiles files(dir.path());
    for (const std::size_t size : {1, 2, 65536, 65537, 200000}) {
        SCOPED_TRACE(size);
        const std::string content(size, 'x');
        dir.write("f.txt", content);
        const Result<std::string> whole = files.read("f.txt", size);
        ASSERT_EQ(outcome(whole), "ok");
        EXPECT_EQ(*whole, content);
        EXPECT_EQ(outcome(files.read("f.txt", size - 1)),
                  "failed: is larger than " + std::to_string(size - 1) + " bytes");
    }
}

TEST(DiskFiles, StreamedReadGivesTheWholeFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    const std::string big(100000, 'x');
    dir.write("big.txt", big);
    Result<std::unique_ptr<InputStream>> s = files.open_read("big.txt");
    ASSERT_EQ(outcome(s), "ok");
    std::string got;
    char buf[777];
    for (std::ptrdiff_t n; (n = (*s)->read(buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(got, big);
}

TEST(DiskFiles, AtomicReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/p.txt", "old");
    ASSERT_EQ(chmod((dir.path() + "/data/p.txt").c_str(), 0600), 0);
    ASSERT_EQ(outcome(files.write_atomic("data/p.txt", "new")), "ok");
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
    // A folder cannot be replaced by a file: the rename fails after the data was written.
    EXPECT_EQ(outcome(files.write_atomic("data/target", "new")), "failed: Is a directory");
    EXPECT_EQ(names_in(dir.path() + "/data"), (std::vector<std::string>{"p.txt", "target"}));
    EXPECT_EQ(outcome(files.write_atomic("missing/p.txt", "new")),
              "failed: No such file or directory");
}

TEST(DiskFiles, CreateNewNeverTouchesAnExistingFileOrLink) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("kept.txt", "mine");
    ASSERT_EQ(symlink((dir.path() + "/kept.txt").c_str(), (dir.path() + "/link.txt").c_str()), 0);
    EXPECT_EQ(outcome(files.create_new("kept.txt", "other")), "failed: File exists");
    EXPECT_EQ(outcome(files.create_new("link.txt", "other")), "failed: File exists");
    EXPECT_EQ(dir.read("kept.txt"), "mine");
    EXPECT_EQ(outcome(files.create_new("fresh.txt", "data")), "ok");
    EXPECT_EQ(dir.read("fresh.txt"), "data");
}

TEST(DiskFiles, CreateNewFailingPartWayLeavesNoFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    std::string ended;
    {
        // Files of this process may grow to 10 bytes: the write stops part-way with EFBIG.
        const FileSizeLimit limit(10);
        ASSERT_TRUE(limit.ok());
        ended = outcome(files.create_new("big.json", std::string(100, 'x')));
    }
    EXPECT_EQ(ended, "failed: File too large; the unfinished file was removed");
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
    ASSERT_EQ(outcome(files.write_atomic("data/p.txt", "new")), "ok");
    EXPECT_EQ(steps, (std::vector<std::string>{"create", "chmod", "write", "sync", "close",
                                               "rename", "sync folder"}));
    EXPECT_EQ(dir.read("data/p.txt"), "new");
}

// The calls the system makes, in order: the data reaches the temporary file and is synced
// before the file takes its name, and the folder is synced after.
TEST(DiskFiles, DataIsSyncedBeforeItTakesItsNameAndTheFolderAfter) {
    const std::vector<std::string> written = {"write data/f.tmp-*", "fsync data/f.tmp-*",
                                              "close data/f.tmp-*"};
    const std::vector<std::string> folder_synced = {"open data", "fsync data", "close data"};
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        std::string label;
        bool replace;  // write_atomic over an old file; else create_new
        bool without_links;
        std::vector<std::string> trace;
    };
    const std::vector<Case> cases = {
        {"replace", true, false,
         join({{"create data/f.tmp-*", "fchmod data/f.tmp-*"},
               written,
               {"rename data/f.tmp-* data/f"},
               folder_synced})},
        {"new file", false, false,
         join({{"create data/f.tmp-*"},
               written,
               {"link data/f.tmp-* data/f", "unlink data/f.tmp-*"},
               folder_synced})},
        {"new file where the file system has no hard links", false, true,
         join({{"create data/f.tmp-*"},
               written,
               {"link data/f.tmp-* data/f", "unlink data/f.tmp-*", "create data/f", "write data/f",
                "fsync data/f", "close data/f"},
               folder_synced})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        std::filesystem::create_directories(dir.path() + "/data");
        if (c.replace) dir.write("data/f", "old");
        RecordingCalls calls(dir.path());
        calls.without_links = c.without_links;
        DiskFiles files(dir.path(), calls);
        ASSERT_EQ(outcome(c.replace ? files.write_atomic("data/f", "new")
                                    : files.create_new("data/f", "new")),
                  "ok");
        EXPECT_EQ(calls.trace, c.trace);
        EXPECT_EQ(dir.read("data/f"), "new");
        EXPECT_EQ(names_in(dir.path() + "/data"), std::vector<std::string>{"f"});
    }
}

TEST(DiskFiles, ReplaceFailingUnderASizeLimitLeavesTheOldFileAndNoTemporaryFile) {
    TempDir dir;
    DiskFiles files(dir.path());
    dir.write("data/p.txt", "old");
    std::string ended;
    {
        const FileSizeLimit limit(10);
        ASSERT_TRUE(limit.ok());
        ended = outcome(files.write_atomic("data/p.txt", std::string(100, 'x')));
    }
    EXPECT_EQ(ended, "failed: File too large");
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
    ASSERT_EQ(outcome(files.create_new("data/c.json", "[1, 2]")), "ok");
    EXPECT_EQ(steps, (std::vector<std::string>{"create", "write", "sync", "close", "link", "unlink",
                                               "sync folder"}));
    EXPECT_EQ(dir.read("data/c.json"), "[1, 2]");
    EXPECT_EQ(names_in(dir.path() + "/data"), std::vector<std::string>{"c.json"});

    // The process stops at the link: no file under the name, a temporary file beside it.
    struct Stop {};
    files.before_step = [](std::string_view step) {
        if (step == "link") throw Stop{};
    };
    EXPECT_THROW((void)files.create_new("data/d.json", "[3]"), Stop);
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

// Every name the file system takes can be written, although its temporary name would be 17
// bytes longer: then the name is cut to make room, at the start of a character.
TEST(DiskFiles, NamesUpToTheFileSystemsLimitAreWritten) {
    TempDir dir;
    DiskFiles files(dir.path());
    std::filesystem::create_directories(dir.path() + "/saves");
    const long limit = pathconf((dir.path() + "/saves").c_str(), _PC_NAME_MAX);
    if (limit != 255) GTEST_SKIP() << "names here may hold " << limit << " bytes, not 255";
    std::string e_acutes;  // 250 bytes of two-byte characters
    for (int i = 0; i < 125; ++i) e_acutes += "\xC3\xA9";
    std::vector<std::string> names;
    for (std::size_t size : {233, 234, 238, 250, 255})
        names.push_back(std::string(size - 5, 'n') + ".json");
    names.push_back(e_acutes);
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const std::string path = "saves/" + name;
        EXPECT_EQ(outcome(files.create_new(path, "first")), "ok");
        EXPECT_EQ(outcome(files.write_atomic(path, "second")), "ok");
        EXPECT_EQ(dir.read(path), "second");
        EXPECT_EQ(names_in(dir.path() + "/saves"), std::vector<std::string>{name});
        std::filesystem::remove(dir.path() + "/" + path);
    }

    // Stopped before the link: the temporary file of a cut name is found at the next start.
    struct Stop {};
    std::vector<std::string> left;
    files.before_step = [&](std::string_view step) {
        if (step == "link") {
            left = names_in(dir.path() + "/saves");
            throw Stop{};
        }
    };
    EXPECT_THROW((void)files.create_new("saves/" + e_acutes, "data"), Stop);
    files.before_step = nullptr;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].size(), 249u);  // 116 whole characters, the mark and the digits
    EXPECT_TRUE(left[0].starts_with(e_acutes.substr(0, 232) + ".tmp-")) << left[0];
    EXPECT_EQ(files.remove_leftovers("saves"), 1u);
    EXPECT_EQ(names_in(dir.path() + "/saves"), std::vector<std::string>{});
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
        const Result<std::vector<DirEntry>> l = files.list_dir(path);
        ASSERT_EQ(outcome(l), "ok");
        std::vector<std::pair<std::string, bool>> got;
        for (const DirEntry& e : *l) got.emplace_back(e.name, e.regular_file);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"dangling", false},
                                                                  {"fifo", false},
                                                                  {"file.txt", true},
                                                                  {"sub", false},
                                                                  {"to_file", true},
                                                                  {"to_sub", false}}));
    }
    EXPECT_EQ(outcome(files.list_dir("missing")), "failed: No such file or directory");
    EXPECT_EQ(outcome(files.list_dir("top/file.txt")), "failed: Not a directory");
}

// A folder its owner may list but not search (mode 0600) lists its names but cannot be
// entered. Root is not bound by permissions, so as root the look is taken by another user.
TEST(DiskFiles, FolderWithoutSearchPermissionCannotBeEntered) {
    TempDir dir;
    std::filesystem::create_directories(dir.path() + "/locked/inner");
    dir.write("file", "x");
    DiskFiles files(dir.path());
    EXPECT_TRUE(files.can_enter("locked"));
    EXPECT_TRUE(files.can_enter(dir.path() + "/locked/inner"));
    EXPECT_FALSE(files.can_enter("file"));
    EXPECT_FALSE(files.can_enter("missing"));

    const std::string locked = dir.path() + "/locked";
    ASSERT_EQ(chmod(locked.c_str(), 0600), 0);
    // 0: listed and not entered; 1: otherwise.
    auto look = [&] {
        DiskFiles f(dir.path());
        const Result<std::vector<DirEntry>> l = f.list_dir("locked");
        return l && l->size() == 1 && !f.can_enter("locked") && !f.can_enter(locked + "/inner") ? 0
                                                                                                : 1;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(look(), 0);
    } else {
        const uid_t nobody = 65534;
        ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
        ASSERT_EQ(chown(locked.c_str(), nobody, nobody), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
            _exit(look());
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 2)
            GTEST_SKIP() << "running as root and cannot become another user";
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    ASSERT_EQ(chmod(locked.c_str(), 0700), 0);  // so that the folder can be removed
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
