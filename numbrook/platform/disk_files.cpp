#include "numbrook/platform/disk_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "numbrook/platform/mount_table.hpp"
#include "numbrook/platform/write_all.hpp"

namespace numbrook {

namespace {

std::string errno_text(int e) {
    return std::strerror(e);
}

// The failure of a call that set errno to e.
Failure errno_failure(int e) {
    return fail(errno_text(e));
}

// What a file that is not a regular file is, for the error line.
std::string kind_text(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a file";
    if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

class FdCloser {
  public:
    explicit FdCloser(int fd) : fd_(fd) {}
    ~FdCloser() {
        if (fd_ >= 0) ::close(fd_);
    }
    FdCloser(const FdCloser&) = delete;
    FdCloser& operator=(const FdCloser&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_;
};

// Opens a regular file for reading without ever blocking on a FIFO or a device: the
// descriptor (st filled in), or why not; no such file fails as Missing.
Result<int> open_regular(const std::string& path, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno == ENOENT ? fail_missing(errno_text(errno)) : errno_failure(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Failure why = fail(S_ISREG(st.st_mode) ? errno_text(errno) : kind_text(st.st_mode));
        ::close(fd);
        return why;
    }
    return fd;
}

class FdStream : public InputStream {
  public:
    explicit FdStream(int fd) : fd_(fd) {}
    ~FdStream() override { ::close(fd_); }
    std::ptrdiff_t read(char* buf, std::size_t size) override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf, size);
            if (n >= 0) return n;
            if (errno == EINTR) continue;
            error_ = errno_text(errno);
            return -1;
        }
    }
    std::string error() const override { return error_; }

  private:
    int fd_;
    std::string error_;
};

// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Twelve random hexadecimal digits, so that nobody can plant a link under the name first.
std::string random_suffix() {
    static std::random_device rd;
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 3; ++i) {
        unsigned v = rd();
        for (int k = 0; k < 4; ++k, v >>= 4) s += hex[v & 0xFu];
    }
    return s;
}

// The name of a temporary file beside target: ".tmp-" and twelve hexadecimal digits added,
// to the name cut short when it is too long for that. remove_leftovers knows the form.
constexpr std::string_view temporary_mark = ".tmp-";
constexpr std::size_t temporary_digits = 12;

// Where the name is too long for the file system with the mark and digits added: the path
// with the name cut so that the temporary name is no longer than the name itself, the cut
// moved back to the start of a UTF-8 character. nullopt when no character would be left.
std::optional<std::string> shortened_stem(const std::string& path) {
    const std::size_t name_at = path.find_last_of('/') + 1;  // 0 when there is no folder
    const std::size_t added = temporary_mark.size() + temporary_digits;
    if (path.size() - name_at <= added) return std::nullopt;
    std::size_t cut = path.size() - added;
    while (cut > name_at && (static_cast<unsigned char>(path[cut]) & 0xC0u) == 0x80u) --cut;
    if (cut == name_at) return std::nullopt;
    return path.substr(0, cut);
}

bool is_temporary_name(std::string_view name) {
    const std::size_t n = temporary_mark.size() + temporary_digits;
    if (name.size() <= n) return false;
    const std::string_view tail = name.substr(name.size() - n);
    if (tail.substr(0, temporary_mark.size()) != temporary_mark) return false;
    for (char c : tail.substr(temporary_mark.size()))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Whether link() failed because the file system has no hard links (not because of the name).
bool links_unsupported(int e) {
    return e == EPERM || e == EOPNOTSUPP || e == ENOTSUP || e == ENOSYS || e == EXDEV;
}

}  // namespace

int DiskCalls::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
}

bool DiskCalls::write_all(int fd, std::string_view data) {
    return numbrook::write_all(fd, data);
}

int DiskCalls::fsync(int fd) {
    return ::fsync(fd);
}

int DiskCalls::fchmod(int fd, mode_t mode) {
    return ::fchmod(fd, mode);
}

int DiskCalls::close(int fd) {
    return ::close(fd);
}

int DiskCalls::rename(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str());
}

int DiskCalls::link(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str());
}

int DiskCalls::unlink(const std::string& path) {
    return ::unlink(path.c_str());
}

DiskCalls& system_disk_calls() {
    static DiskCalls calls;
    return calls;
}

DiskFiles::DiskFiles(std::string root, DiskCalls& calls) : root_(std::move(root)), calls_(calls) {}

std::string DiskFiles::resolve(const std::string& path) const {
    if (path.empty() || path.front() == '/') return path;
    return root_ + "/" + path;
}

Result<std::string> DiskFiles::read(const std::string& path, std::size_t max_size) {
    struct stat st {};
    Result<int> opened = open_regular(resolve(path), st);
    if (!opened) return std::move(opened).failure();
    FdCloser fd(*opened);
    auto too_large = [&] { return fail("is larger than " + std::to_string(max_size) + " bytes"); };
    if (static_cast<std::uintmax_t>(st.st_size) > max_size) return too_large();
    std::string data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n > 0) {
            if (data.size() + static_cast<std::size_t>(n) > max_size) return too_large();
            data.append(buf, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return errno_failure(errno);
        }
    }
    return data;
}

Result<std::unique_ptr<InputStream>> DiskFiles::open_read(const std::string& path) {
    struct stat st {};
    Result<int> fd = open_regular(resolve(path), st);
    if (!fd) return std::move(fd).failure();
    return std::unique_ptr<InputStream>(std::make_unique<FdStream>(*fd));
}

bool DiskFiles::is_file(const std::string& path) {
    struct stat st {};
    return ::stat(resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DiskFiles::is_dir(const std::string& path) {
    struct stat st {};
    return ::stat(resolve(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DiskFiles::can_enter(const std::string& path) {
    // "{path}/." is reached through the folder, so this fails without search permission.
    struct stat st {};
    return ::stat((resolve(path) + "/.").c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileKind DiskFiles::kind(const std::string& path) {
    struct stat st {};
    if (::lstat(resolve(path).c_str(), &st) != 0)
        return errno == ENOENT ? FileKind::Missing : FileKind::Other;
    if (S_ISREG(st.st_mode)) return FileKind::Regular;
    if (S_ISDIR(st.st_mode)) return FileKind::Folder;
    if (S_ISLNK(st.st_mode)) return FileKind::Link;
    if (S_ISFIFO(st.st_mode)) return FileKind::Fifo;
    return FileKind::Other;
}

Status DiskFiles::make_dir(const std::string& path) {
    if (::mkdir(resolve(path).c_str(), 0777) == 0 || (errno == EEXIST && is_dir(path))) return {};
    return errno_failure(errno);
}

void DiskFiles::step(std::string_view what) const {
    if (before_step) before_step(what);
}

int DiskFiles::open_temporary(const std::string& target, std::string& tmp) const {
    std::string stem = target;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = stem + std::string(temporary_mark) + random_suffix();
        step("create");
        fd = calls_.open(tmp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno == EEXIST) continue;
        // A name that fits the file system but not with 17 bytes more: a shorter one.
        if (errno != ENAMETOOLONG || stem != target) break;
        const std::optional<std::string> shorter = shortened_stem(target);
        if (!shorter) break;
        stem = *shorter;
    }
    return fd;
}

Status DiskFiles::finish_write(int fd, std::string_view data) const {
    step("write");
    bool ok = calls_.write_all(fd, data);
    if (ok) {
        step("sync");
        ok = calls_.fsync(fd) == 0;
    }
    int e = errno;
    step("close");
    if (calls_.close(fd) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) return errno_failure(e);
    return {};
}

void DiskFiles::sync_folder_of(const std::string& target) const {
    step("sync folder");
    sync_folder(folder_of(target));
}

void DiskFiles::sync_folder(const std::string& folder) const {
    const int fd = calls_.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    calls_.fsync(fd);
    calls_.close(fd);
}

Status DiskFiles::write_atomic(const std::string& path, std::string_view data) {
    const std::string target = resolve(path);
    // A replaced file keeps its permissions (a private profile stays private).
    struct stat old {};
    const bool keep_mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);

    std::string tmp;
    const int fd = open_temporary(target, tmp);
    if (fd < 0) return errno_failure(errno);
    if (keep_mode) {
        step("chmod");
        calls_.fchmod(fd, old.st_mode & 07777);
    }
    Status written = finish_write(fd, data);
    if (written) {
        step("rename");
        if (calls_.rename(tmp, target) != 0) written = errno_failure(errno);
    }
    if (!written) {
        step("unlink");
        calls_.unlink(tmp);
        return written;
    }
    sync_folder_of(target);
    return {};
}

Status DiskFiles::create_new(const std::string& path, std::string_view data) {
    const std::string target = resolve(path);
    // Whole or not at all: the data goes into a temporary file, synced, which is then linked
    // under the name. link() never replaces an existing name, nor follows a link found there.
    std::string tmp;
    const int fd = open_temporary(target, tmp);
    if (fd < 0) return errno_failure(errno);
    if (Status written = finish_write(fd, data); !written)
        return remove_unfinished(tmp, std::move(written).failure());
    step("link");
    const bool linked = calls_.link(tmp, target) == 0;
    const int e = errno;
    step("unlink");
    calls_.unlink(tmp);
    if (linked) {
        sync_folder_of(target);
        return {};
    }
    if (links_unsupported(e)) return create_in_place(target, data);
    return errno_failure(e);
}

Status DiskFiles::create_in_place(const std::string& target, std::string_view data) {
    step("create");
    const int fd = calls_.open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno_failure(errno);
    // The file is ours from here on: one that failed part-way is removed again.
    if (Status written = finish_write(fd, data); !written)
        return remove_unfinished(target, std::move(written).failure());
    sync_folder_of(target);
    return {};
}

Failure DiskFiles::remove_unfinished(const std::string& file, Failure why) const {
    step("unlink");
    why.reason += calls_.unlink(file) == 0 ? "; the unfinished file was removed"
                                           : "; the unfinished file could not be removed";
    return why;
}

std::size_t DiskFiles::remove_leftovers(const std::string& folder) {
    const Result<std::vector<DirEntry>> listing = list_dir(folder);
    std::size_t removed = 0;
    if (!listing) return 0;
    const std::string base = resolve(folder) + "/";
    for (const DirEntry& e : *listing) {
        if (!is_temporary_name(e.name)) continue;
        // Only a plain file of that form: never a folder, nor a link that someone put there.
        struct stat st {};
        const std::string full = base + e.name;
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        step("unlink");
        if (calls_.unlink(full) == 0) ++removed;
    }
    if (removed) sync_folder(resolve(folder));
    return removed;
}

Result<std::vector<DirEntry>> DiskFiles::list_dir(const std::string& path) {
    std::vector<DirEntry> out;
    DIR* dir = ::opendir(resolve(path).c_str());
    if (!dir) return errno_failure(errno);
    const int dfd = ::dirfd(dir);
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (!e) {
            if (errno != 0) {
                const int failed = errno;
                ::closedir(dir);
                return errno_failure(failed);
            }
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // A link counts as what it points to; a dangling one is no file.
            struct stat st {};
            regular = ::fstatat(dfd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        out.push_back(DirEntry{name, regular});
    }
    ::closedir(dir);
    return out;
}

std::vector<std::string> DiskFiles::drives() {
    const Result<std::string> table = read("/proc/self/mounts", std::size_t{1} << 22);
    std::vector<std::string> roots = drive_roots(table ? *table : std::string());
    // A mount point can be a single file (a container's /etc/hosts): only folders are drives.
    std::erase_if(roots, [this](const std::string& r) { return r != "/" && !is_dir(r); });
    return roots;
}

}  // namespace numbrook
