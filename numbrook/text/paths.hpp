// Path texts as the program builds them: "/" separated, never touching the disk.
#pragma once

#include <string>

namespace numbrook {

// The path of an entry of a folder: "/" and "a" give "/a", "/a" and "b" give "/a/b".
std::string child_path(const std::string& folder, const std::string& name);
// A folder's parent: "/a/b" gives "/a", "/a" gives "/", and "/" stays "/"; so too for a
// drive's root on Windows: "C:/a" gives "C:/", which stays.
std::string parent_path(const std::string& folder);

}  // namespace numbrook
