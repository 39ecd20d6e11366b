// The directory selector: a folder browser that returns the folder the player confirms.
// It browses by full paths and never changes the working directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "numbrook/seams/files.hpp"
#include "numbrook/ui/screen.hpp"

namespace numbrook {

// The names of a folder's entries that are not regular files (folders and other entries), in
// the file system's order; nullopt when the folder cannot be listed.
std::optional<std::vector<std::string>> lookdir(Files& files, const std::string& path);

// Browses from the program's folder: ten sub-folders to a page, entering by number, "^" or
// "*" up, "c" for the drive list, "u" to use the folder shown (after a confirmation), "x" to
// leave. Returns the full path of the confirmed folder, nullopt when left.
std::optional<std::string> dir_select(Screen& screen, Files& files);

}  // namespace numbrook
