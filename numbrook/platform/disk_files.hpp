// The real file seam: files on disk below the program's folder.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/seams/files.hpp"

namespace numbrook {

// The system calls by which DiskFiles changes the disk, made as the system makes them (-1
// with errno set on failure). Tests derive from it to record the calls or make one fail.
class DiskCalls {
  public:
    virtual ~DiskCalls() = default;
    virtual int open(const std::string& path, int flags, mode_t mode);
    // True when every byte was written.
    virtual bool write_all(int fd, std::string_view data);
    virtual int fsync(int fd);
    virtual int fchmod(int fd, mode_t mode);
    virtual int close(int fd);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int link(const std::string& from, const std::string& to);
    virtual int unlink(const std::string& path);
};

// The calls as the system makes them, shared by every DiskFiles that is given no others.
DiskCalls& system_disk_calls();

class DiskFiles : public Files {
  public:
    // Files below root, changed through calls (which must outlive this object).
    explicit DiskFiles(std::string root, DiskCalls& calls = system_disk_calls());
    std::string root() const override { return root_; }
    Result<std::string> read(const std::string& path, std::size_t max_size) override;
    Result<std::unique_ptr<InputStream>> open_read(const std::string& path) override;
    bool is_file(const std::string& path) override;
    bool is_dir(const std::string& path) override;
    bool can_enter(const std::string& path) override;
    FileKind kind(const std::string& path) override;
    Status make_dir(const std::string& path) override;
    Status write_atomic(const std::string& path, std::string_view data) override;
    Status create_new(const std::string& path, std::string_view data) override;
    Result<std::vector<DirEntry>> list_dir(const std::string& path) override;
    // "/" and the real mount points of /proc/self/mounts that are folders.
    std::vector<std::string> drives() override;

    // Removes the temporary files ("{name}.tmp-" and 12 hexadecimal digits, the name maybe cut
    // short) that a write cut short by a crash left in the folder.
    std::size_t remove_leftovers(const std::string& folder) override;

    // The path as the system sees it: absolute paths as they are, others below the root.
    std::string resolve(const std::string& path) const;

    // Called before each step that changes the disk ("create", "write", "sync", "close",
    // "chmod", "rename", "link", "unlink", "sync folder"); unset in the program. The crash
    // test stops the process there.
    std::function<void(std::string_view step)> before_step;

  private:
    void step(std::string_view what) const;
    // A new temporary file beside target, created exclusively and never through a link, its
    // name no longer than target's where target's plus 17 bytes is too long; the descriptor,
    // or -1 with errno set.
    int open_temporary(const std::string& target, std::string& tmp) const;
    // Writes, syncs and closes fd; the first failure, if any (fd is closed either way).
    Status finish_write(int fd, std::string_view data) const;
    void sync_folder_of(const std::string& target) const;
    // Makes a rename or a new entry in the folder durable.
    void sync_folder(const std::string& folder) const;
    // create_new where the file system has no hard links: the file is written under its own
    // name, created exclusively, and removed again when the write fails.
    Status create_in_place(const std::string& target, std::string_view data);
    // Removes a new file whose write failed; why, with whether the removal succeeded added.
    Failure remove_unfinished(const std::string& file, Failure why) const;

    std::string root_;
    DiskCalls& calls_;
};

}  // namespace numbrook
