// DiskFiles' own part on Windows: reading, looking at and listing files, folders and drives,
// and the calls of DiskCalls, all through the wide-character calls (paths are UTF-8 inside
// the program). Files are created with CREATE_NEW and never through a reparse point (a
// symbolic link or junction found at the name fails as an existing name); a replace is
// MoveFileExW with MOVEFILE_WRITE_THROUGH after FlushFileBuffers; saved games are linked
// under their name with CreateHardLinkW, which never replaces an existing name.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "numbrook/platform/disk_files.hpp"
#include "numbrook/platform/disk_system.hpp"
#include "numbrook/platform/windows/wide_text.hpp"

namespace numbrook {

namespace {

// The C library's error number for a Windows error code, so that the steps shared with POSIX
// systems see the same errno and the same texts.
int errno_of(DWORD e) {
    switch (e) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
            return ENOENT;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EACCES;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_FUNCTION:
        case ERROR_NOT_SUPPORTED:
            return ENOSYS;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY:
            return EINVAL;
        default:
            return EIO;
    }
}

// -1 with errno set from the last Windows error.
int failed_call() {
    errno = errno_of(GetLastError());
    return -1;
}

// The failure of the last Windows call; no such file fails as Missing.
Failure last_failure() {
    const int e = errno_of(GetLastError());
    return e == ENOENT ? fail_missing(std::strerror(e)) : fail(std::strerror(e));
}

HANDLE handle_of(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

class Handle {
  public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (ok()) CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool ok() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return h_; }
    HANDLE release() {
        const HANDLE h = h_;
        h_ = INVALID_HANDLE_VALUE;
        return h;
    }

  private:
    HANDLE h_;
};

// The attributes of what the path names, a link followed; INVALID_FILE_ATTRIBUTES when
// there is nothing there (or a dangling link).
DWORD followed_attributes(const std::wstring& path) {
    const Handle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.ok() || !GetFileInformationByHandle(h.get(), &info)) return INVALID_FILE_ATTRIBUTES;
    return info.dwFileAttributes;
}

// Opens a regular file for reading (a link followed) without ever waiting on a pipe or a
// device: the handle, or why not; no such file fails as Missing.
Result<HANDLE> open_regular(const std::wstring& path) {
    const DWORD attributes = followed_attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return fail("is a folder, not a file");
    Handle h(CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.ok()) return last_failure();
    switch (GetFileType(h.get())) {
        case FILE_TYPE_DISK:
            return h.release();
        case FILE_TYPE_PIPE:
            return fail("is a FIFO, not a regular file");
        case FILE_TYPE_CHAR:
            return fail("is a device, not a regular file");
        default:
            return fail("is not a regular file");
    }
}

class HandleStream : public InputStream {
  public:
    explicit HandleStream(HANDLE h) : h_(h) {}
    ~HandleStream() override { CloseHandle(h_); }
    std::ptrdiff_t read(char* buf, std::size_t size) override {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        if (ReadFile(h_, buf, want, &got, nullptr)) return static_cast<std::ptrdiff_t>(got);
        error_ = std::strerror(errno_of(GetLastError()));
        return -1;
    }
    std::string error() const override { return error_; }

  private:
    HANDLE h_;
    std::string error_;
};

bool is_absolute(const std::string& path) {
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return true;
    return path.size() >= 3 && path[1] == ':' && (path[2] == '/' || path[2] == '\\');
}

}  // namespace

const int create_exclusive_flags = O_WRONLY | O_CREAT | O_EXCL;

std::optional<mode_t> file_mode(const std::string&) {
    // A new file takes the rights its folder gives; Windows keeps no permission bits.
    return std::nullopt;
}

bool links_unsupported(int e) {
    return e == ENOSYS || e == EXDEV;
}

void sync_folder_through(DiskCalls&, const std::string&) {
    // MOVEFILE_WRITE_THROUGH makes the rename durable; a folder cannot be flushed on Windows.
}

int DiskCalls::open(const std::string& path, int flags, mode_t) {
    const bool write = (flags & (O_WRONLY | O_RDWR)) != 0;
    const DWORD disposition = (flags & O_CREAT) ? CREATE_NEW : OPEN_EXISTING;
    const HANDLE h = CreateFileW(widen(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                 FILE_SHARE_READ, nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return failed_call();
    const int fd =
        _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | (write ? _O_WRONLY : _O_RDONLY));
    if (fd < 0) {
        CloseHandle(h);
        errno = EMFILE;
    }
    return fd;
}

int DiskCalls::fsync(int fd) {
    return FlushFileBuffers(handle_of(fd)) ? 0 : failed_call();
}

int DiskCalls::fchmod(int, mode_t) {
    return 0;
}

int DiskCalls::close(int fd) {
    return ::_close(fd);
}

int DiskCalls::rename(const std::string& from, const std::string& to) {
    return MoveFileExW(widen(from).c_str(), widen(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : failed_call();
}

int DiskCalls::link(const std::string& from, const std::string& to) {
    return CreateHardLinkW(widen(to).c_str(), widen(from).c_str(), nullptr) ? 0 : failed_call();
}

int DiskCalls::unlink(const std::string& path) {
    return DeleteFileW(widen(path).c_str()) ? 0 : failed_call();
}

std::string DiskFiles::resolve(const std::string& path) const {
    if (path.empty() || is_absolute(path)) return path;
    return root_ + "/" + path;
}

Result<std::string> DiskFiles::read(const std::string& path, std::size_t max_size) {
    Result<HANDLE> opened = open_regular(widen(resolve(path)));
    if (!opened) return std::move(opened).failure();
    const Handle h(*opened);
    auto too_large = [&] { return fail("is larger than " + std::to_string(max_size) + " bytes"); };
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h.get(), &size)) return last_failure();
    if (static_cast<unsigned long long>(size.QuadPart) > max_size) return too_large();
    std::string data;
    data.reserve(static_cast<std::size_t>(size.QuadPart));
    char buf[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) return last_failure();
        if (got == 0) break;
        if (data.size() + got > max_size) return too_large();
        data.append(buf, got);
    }
    return data;
}

Result<std::unique_ptr<InputStream>> DiskFiles::open_read(const std::string& path) {
    Result<HANDLE> h = open_regular(widen(resolve(path)));
    if (!h) return std::move(h).failure();
    return std::unique_ptr<InputStream>(std::make_unique<HandleStream>(*h));
}

bool DiskFiles::is_file(const std::string& path) {
    const DWORD a = followed_attributes(widen(resolve(path)));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DiskFiles::is_dir(const std::string& path) {
    const DWORD a = followed_attributes(widen(resolve(path)));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DiskFiles::can_enter(const std::string& path) {
    // A folder that can be listed can be entered: Windows has no separate search right that
    // an ordinary folder lacks.
    return is_dir(path);
}

FileKind DiskFiles::kind(const std::string& path) {
    const DWORD a = GetFileAttributesW(widen(resolve(path)).c_str());
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD e = GetLastError();
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileKind::Missing
                                                                      : FileKind::Other;
    }
    if (a & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::Link;
    if (a & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    if (a & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
    return FileKind::Regular;
}

Status DiskFiles::make_dir(const std::string& path) {
    if (CreateDirectoryW(widen(resolve(path)).c_str(), nullptr)) return {};
    const Failure why = last_failure();
    if (is_dir(path)) return {};
    return why;
}

Result<std::vector<DirEntry>> DiskFiles::list_dir(const std::string& path) {
    const std::string folder = resolve(path);
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileExW(widen(folder + "/*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) return last_failure();
    std::vector<DirEntry> out;
    do {
        const std::string name = narrow(found.cFileName);
        if (name == "." || name == "..") continue;
        const DWORD a = found.dwFileAttributes;
        bool regular = !(a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
        if (a & FILE_ATTRIBUTE_REPARSE_POINT) {
            // A link counts as what it points to; a dangling one is no file.
            const DWORD target = followed_attributes(widen(folder + "/" + name));
            regular = target != INVALID_FILE_ATTRIBUTES && !(target & FILE_ATTRIBUTE_DIRECTORY);
        }
        out.push_back(DirEntry{name, regular});
    } while (FindNextFileW(find, &found));
    const DWORD e = GetLastError();
    FindClose(find);
    if (e != ERROR_NO_MORE_FILES) {
        SetLastError(e);
        return last_failure();
    }
    return out;
}

std::vector<std::string> DiskFiles::drives() {
    // "C:\", "D:\" ... each ended by a null character, the list by one more.
    std::wstring buf(GetLogicalDriveStringsW(0, nullptr), L'\0');
    const DWORD n = GetLogicalDriveStringsW(static_cast<DWORD>(buf.size()), buf.data());
    std::vector<std::string> roots;
    for (std::size_t at = 0; at < n && at < buf.size();) {
        const std::size_t end = buf.find(L'\0', at);
        std::string root = narrow(std::wstring_view(buf).substr(at, end - at));
        if (root.empty()) break;
        if (root.back() == '\\') root.back() = '/';
        // Only drives with a medium in them: an empty card reader is no folder.
        if (is_dir(root)) roots.push_back(root);
        at = end + 1;
    }
    return roots;
}

}  // namespace numbrook
