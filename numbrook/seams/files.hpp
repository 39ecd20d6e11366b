// The file seam: every file the program reads or writes goes through it. Paths are relative
// to the program's folder ("data/setting.json") or absolute (a folder chosen for a save).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/text/result.hpp"

namespace numbrook {

// A file read front to back in pieces.
class InputStream {
  public:
    virtual ~InputStream() = default;
    // Up to size bytes into buf: the count read, 0 at the end, -1 when the read failed.
    virtual std::ptrdiff_t read(char* buf, std::size_t size) = 0;
    // Why the last read failed.
    virtual std::string error() const = 0;
};

// One entry of a folder: its name and whether it is a regular file (a link counts as what it
// points to; a dangling link is no regular file).
struct DirEntry {
    std::string name;
    bool regular_file = false;
};

// What stands at a path, a link not followed.
enum class FileKind { Missing, Regular, Folder, Link, Fifo, Other };

class Files {
  public:
    virtual ~Files() = default;
    // Absolute path text of the program's folder.
    virtual std::string root() const = 0;
    // The whole content of a regular file of at most max_size bytes. No such file fails as
    // Missing; anything else (a folder, a FIFO, a device, a larger file) fails with the reason,
    // never waited on.
    virtual Result<std::string> read(const std::string& path, std::size_t max_size) = 0;
    // A regular file opened for reading in pieces, whatever its size; fails as read does.
    virtual Result<std::unique_ptr<InputStream>> open_read(const std::string& path) = 0;
    virtual bool is_file(const std::string& path) = 0;
    virtual bool is_dir(const std::string& path) = 0;
    // Whether what the folder holds can be reached (opened, created), not only its names
    // listed: a folder without search permission lists its names, yet nothing in it opens.
    virtual bool can_enter(const std::string& path) { return is_dir(path); }
    // What stands at the path, without following a link or opening anything.
    virtual FileKind kind(const std::string& path) {
        if (is_dir(path)) return FileKind::Folder;
        return is_file(path) ? FileKind::Regular : FileKind::Missing;
    }
    // Creates a folder; ok when it exists afterwards.
    virtual Status make_dir(const std::string& path) = 0;
    // Replaces the file atomically: a new temporary file beside it, synced, renamed over it,
    // and the folder synced. A failure leaves the old file whole and no temporary file behind.
    virtual Status write_atomic(const std::string& path, std::string_view data) = 0;
    // Creates a new file with the data, synced, whole or not at all; never touches an existing
    // file or link. Fails when it exists or the write fails (nothing is left behind then).
    virtual Status create_new(const std::string& path, std::string_view data) = 0;
    // Removes what writes cut short by a crash left in the folder (temporary files); the
    // number removed. Nothing is ever left behind in memory.
    virtual std::size_t remove_leftovers(const std::string& folder) {
        (void)folder;
        return 0;
    }
    // The entries of a folder but "." and "..", in the order in which the file system lists
    // them.
    virtual Result<std::vector<DirEntry>> list_dir(const std::string& path) = 0;
    // The roots offered as drives: "/" first, then the mount points of real file systems
    // in the order of the system's mount table.
    virtual std::vector<std::string> drives() = 0;
};

}  // namespace numbrook
