// Writing a whole buffer to a file descriptor.
#pragma once

#include <string_view>

namespace numbrook {

// Writes every byte, retrying after signals and waiting on a descriptor that is not blocking;
// false (errno set: EPIPE for a closed pipe, ENOSPC for a full disk, ...) when a write fails.
bool write_all(int fd, std::string_view data);

}  // namespace numbrook
