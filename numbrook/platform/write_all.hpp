// Writing a whole buffer to a file descriptor.
#pragma once

#include <string_view>

namespace numbrook {

// Writes every byte, retrying after signals; false (errno set) when a write fails.
bool write_all(int fd, std::string_view data);

}  // namespace numbrook
