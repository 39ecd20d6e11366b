// What DiskFiles asks of the operating system beyond DiskCalls: each system's disk_files file
// defines these, and the steps shared by every system (disk_files.cpp) use them.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "numbrook/platform/disk_files.hpp"

namespace numbrook {

// The flags of DiskCalls::open that create a new file for writing, exclusively and never
// through a link found at the name.
extern const int create_exclusive_flags;
// The permission bits of the regular file at path, for the file that replaces it; nullopt
// where there is none (or the system keeps no such bits).
std::optional<mode_t> file_mode(const std::string& path);
// Whether a failed DiskCalls::link (errno e) means the file system has no hard links rather
// than a fault of the name.
bool links_unsupported(int e);
// Makes a rename or a new entry in the folder durable, through calls.
void sync_folder_through(DiskCalls& calls, const std::string& folder);
// The folder part of a path ("." for a bare name).
std::string folder_of(const std::string& path);

}  // namespace numbrook
