// How a command's output ended, as its exit status: the same for every command beside the
// game (`stats`, `import`, `coach`) and for --help and --version.
#pragma once

#include <string>

#include "numbrook/seams/console.hpp"

namespace numbrook {

// The status of a program whose pipe had no reader any more: what a shell shows for a tool
// ended by SIGPIPE (128 + 13).
inline constexpr int closed_output_status = 141;

// The exit status of a command that returned `status`, its output written to out (flushed
// here): `status` when all of it was written; closed_output_status, with nothing said, when no
// one read it any more; 1 after one "[Error] ..." line on errors when a write failed.
int finish_output(Console& out, Console& errors, int status);

// The "[Error] ..." line of output that could not be written, for this reason.
std::string output_error_line(const std::string& reason);

}  // namespace numbrook
