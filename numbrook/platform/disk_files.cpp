// The steps of DiskFiles that every system shares: atomic replace, exclusive creation and the
// removal of leftovers, made through DiskCalls; the system's own part is in disk_files_posix.cpp
// (or the Windows one).
#include "numbrook/platform/disk_files.hpp"

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "numbrook/platform/disk_system.hpp"
#include "numbrook/platform/write_all.hpp"

namespace numbrook {

namespace {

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

// The failure of a call that set errno to e.
Failure errno_failure(int e) {
    return fail(std::strerror(e));
}

}  // namespace

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool DiskCalls::write_all(int fd, std::string_view data) {
    return numbrook::write_all(fd, data);
}

DiskCalls& system_disk_calls() {
    static DiskCalls calls;
    return calls;
}

DiskFiles::DiskFiles(std::string root, DiskCalls& calls) : root_(std::move(root)), calls_(calls) {}

void DiskFiles::step(std::string_view what) const {
    if (before_step) before_step(what);
}

int DiskFiles::open_temporary(const std::string& target, std::string& tmp) const {
    std::string stem = target;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        tmp = stem + std::string(temporary_mark) + random_suffix();
        step("create");
        fd = calls_.open(tmp, create_exclusive_flags, 0666);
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
    sync_folder_through(calls_, folder);
}

Status DiskFiles::write_atomic(const std::string& path, std::string_view data) {
    const std::string target = resolve(path);
    // A replaced file keeps its permissions (a private profile stays private).
    const std::optional<mode_t> old_mode = file_mode(target);

    std::string tmp;
    const int fd = open_temporary(target, tmp);
    if (fd < 0) return errno_failure(errno);
    if (old_mode) {
        step("chmod");
        calls_.fchmod(fd, *old_mode);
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
    const int fd = calls_.open(target, create_exclusive_flags, 0666);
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
        if (kind(folder + "/" + e.name) != FileKind::Regular) continue;
        const std::string full = base + e.name;
        step("unlink");
        if (calls_.unlink(full) == 0) ++removed;
    }
    if (removed) sync_folder(resolve(folder));
    return removed;
}

}  // namespace numbrook
