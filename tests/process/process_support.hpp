// Running the built program in a folder with its input from a file.
#pragma once

#include <string>
#include <vector>

namespace numbrook::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string output;
    std::string error;  // standard error, when run with arguments; otherwise in output
};

// Runs the built program in folder with the given standard input.
ProcessResult run_program(const std::string& folder, const std::string& input);
// The same with arguments, keeping standard output and standard error apart.
ProcessResult run_program(const std::string& folder, const std::vector<std::string>& args,
                          const std::string& input);

}  // namespace numbrook::testing
