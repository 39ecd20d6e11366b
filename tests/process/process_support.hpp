// Running the built program in a folder with its input from a file.
#pragma once

#include <string>

namespace numbrook::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string output;
};

// Runs the built program in folder with the given standard input.
ProcessResult run_program(const std::string& folder, const std::string& input);

}  // namespace numbrook::testing
