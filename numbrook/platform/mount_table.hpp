// Reading the system's mount table (/proc/self/mounts) for the drive list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace numbrook {

// "/" followed by the mount points of the table's real file systems, in the table's order,
// each once. Pseudo file systems (proc, sysfs, cgroup ...) and everything mounted in the
// runtime's own trees (/proc, /sys, /dev, /run, such as their tmpfs) are left out. Octal
// escapes of the table ("\040" for a space) are decoded; malformed lines are skipped.
std::vector<std::string> drive_roots(std::string_view mount_table);

}  // namespace numbrook
