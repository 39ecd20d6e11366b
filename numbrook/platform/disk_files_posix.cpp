// DiskFiles' own part on POSIX systems: reading, looking at and listing files, folders and
// drives, and the system calls of DiskCalls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/disk_system.hpp"
#include "numbrook/platform/mount_table.hpp"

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

}  // namespace

const int create_exclusive_flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

std::optional<mode_t> file_mode(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return st.st_mode & 07777;
}

bool links_unsupported(int e) {
    return e == EPERM || e == EOPNOTSUPP || e == ENOTSUP || e == ENOSYS || e == EXDEV;
}

void sync_folder_through(DiskCalls& calls, const std::string& folder) {
    const int fd = calls.open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return;
    calls.fsync(fd);
    calls.close(fd);
}

int DiskCalls::open(const std::string& path, int flags, mode_t mode) {
    return ::open(path.c_str(), flags, mode);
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
