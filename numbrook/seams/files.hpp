// The file seam: every file the program reads or writes goes through it. Paths are relative
// to the program's folder ("data/setting.json") or absolute (a folder chosen for a save).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace numbrook {

// How a read ended: the data, no such file, or a file that is there but could not be read.
enum class ReadStatus { Ok, Missing, Failed };

struct FileRead {
    ReadStatus status = ReadStatus::Failed;
    std::string data;   // the whole content when Ok
    std::string error;  // why, when not Ok
    bool ok() const { return status == ReadStatus::Ok; }
};

// A file read front to back in pieces.
class InputStream {
  public:
    virtual ~InputStream() = default;
    // Up to size bytes into buf: the count read, 0 at the end, -1 when the read failed.
    virtual std::ptrdiff_t read(char* buf, std::size_t size) = 0;
    // Why the last read failed.
    virtual std::string error() const = 0;
};

struct FileStream {
    ReadStatus status = ReadStatus::Failed;
    std::unique_ptr<InputStream> stream;  // set when Ok
    std::string error;                    // why, when not Ok
};

// One entry of a folder: its name and whether it is a regular file (a link counts as what it
// points to; a dangling link is no regular file).
struct DirEntry {
    std::string name;
    bool regular_file = false;
};

struct DirListing {
    bool ok = false;
    std::vector<DirEntry> entries;  // when ok: every entry but "." and "..", unsorted
    std::string error;              // why, when not ok
};

// What stands at a path, a link not followed.
enum class FileKind { Missing, Regular, Folder, Link, Fifo, Other };

class Files {
  public:
    virtual ~Files() = default;
    // Absolute path text of the program's folder.
    virtual std::string root() const = 0;
    // The whole content of a regular file of at most max_size bytes. Anything else (a folder,
    // a FIFO, a device, a larger file) is Failed with the reason, never waited on.
    virtual FileRead read(const std::string& path, std::size_t max_size) = 0;
    // A regular file opened for reading in pieces, whatever its size.
    virtual FileStream open_read(const std::string& path) = 0;
    virtual bool is_file(const std::string& path) = 0;
    virtual bool is_dir(const std::string& path) = 0;
    // What stands at the path, without following a link or opening anything.
    virtual FileKind kind(const std::string& path) {
        if (is_dir(path)) return FileKind::Folder;
        return is_file(path) ? FileKind::Regular : FileKind::Missing;
    }
    // Creates a folder; true when it exists afterwards.
    virtual bool make_dir(const std::string& path, std::string* err) = 0;
    // Replaces the file atomically: a new temporary file beside it, synced, renamed over it,
    // and the folder synced. False leaves the old file whole and no temporary file behind.
    virtual bool write_atomic(const std::string& path, std::string_view data, std::string* err) = 0;
    // Creates a new file with the data, synced, whole or not at all; never touches an existing
    // file or link. False when it exists or the write fails (nothing is left behind then).
    virtual bool create_new(const std::string& path, std::string_view data, std::string* err) = 0;
    // Removes what writes cut short by a crash left in the folder (temporary files); the
    // number removed. Nothing is ever left behind in memory.
    virtual std::size_t remove_leftovers(const std::string& folder) {
        (void)folder;
        return 0;
    }
    // The entries of a folder in the order in which the file system lists them.
    virtual DirListing list_dir(const std::string& path) = 0;
    // The roots offered as drives: "/" first, then the mount points of real file systems
    // in the order of the system's mount table.
    virtual std::vector<std::string> drives() = 0;
};

}  // namespace numbrook
