// The real file seam: files on disk below the program's folder.
#pragma once

#include <string>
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
    bool make_dir(const std::string& path, std::string* err) override;
    bool write_atomic(const std::string& path, std::string_view data, std::string* err) override;
    bool create_new(const std::string& path, std::string_view data, std::string* err) override;
    DirListing list_dir(const std::string& path) override;
    // "/" and the real mount points of /proc/self/mounts that are folders.
    std::vector<std::string> drives() override;

    // The path as the system sees it: absolute paths as they are, others below the root.
    std::string resolve(const std::string& path) const;

  private:
    std::string root_;
};

}  // namespace numbrook
