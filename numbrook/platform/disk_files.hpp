// The real file seam: files on disk below the program's folder.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/seams/files.hpp"

namespace numbrook {

class DiskFiles : public Files {
  public:
    explicit DiskFiles(std::string root);
    std::string root() const override { return root_; }
    FileRead read(const std::string& path, std::size_t max_size) override;
    FileStream open_read(const std::string& path) override;
    bool is_file(const std::string& path) override;
    bool is_dir(const std::string& path) override;
    FileKind kind(const std::string& path) override;
    bool make_dir(const std::string& path, std::string* err) override;
    bool write_atomic(const std::string& path, std::string_view data, std::string* err) override;
    bool create_new(const std::string& path, std::string_view data, std::string* err) override;
    DirListing list_dir(const std::string& path) override;
    // "/" and the real mount points of /proc/self/mounts that are folders.
    std::vector<std::string> drives() override;

    // Removes the temporary files ("{name}.tmp-" and 12 hexadecimal digits) that a write cut
    // short by a crash left in the folder.
    std::size_t remove_leftovers(const std::string& folder) override;

    // The path as the system sees it: absolute paths as they are, others below the root.
    std::string resolve(const std::string& path) const;

    // Called before each step that changes the disk ("create", "write", "sync", "close",
    // "chmod", "rename", "link", "unlink", "sync folder"); unset in the program. The crash
    // test stops the process there.
    std::function<void(std::string_view step)> before_step;

  private:
    void step(std::string_view what) const;
    // A new temporary file beside target, created exclusively and never through a link;
    // the descriptor, or -1 with errno set.
    int open_temporary(const std::string& target, std::string& tmp) const;
    // Writes, syncs and closes fd; false with err set on the first failure (fd is closed).
    bool finish_write(int fd, std::string_view data, std::string* err) const;
    void sync_folder_of(const std::string& target) const;
    // create_new where the file system has no hard links: the file is written under its own
    // name, created exclusively, and removed again when the write fails.
    bool create_in_place(const std::string& target, std::string_view data, std::string* err);

    std::string root_;
};

}  // namespace numbrook
