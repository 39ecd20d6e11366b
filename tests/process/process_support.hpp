// Running the built program in a folder with its input from a file.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace numbrook::testing {

struct ProcessResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string output;
    std::string error;  // standard error, when run with arguments; otherwise in output
};

// The built program running in folder, its standard input and output (with standard error)
// on pipes, for tests that talk to it step by step.
class PipeProgram {
  public:
    // file_size_limit: bytes any file of the program may grow to (ulimit -f); -1 for none.
    explicit PipeProgram(const std::string& folder, long file_size_limit = -1);
    ~PipeProgram();  // ends a program still running
    PipeProgram(const PipeProgram&) = delete;
    PipeProgram& operator=(const PipeProgram&) = delete;

    // Reads output until text appears after what earlier waits found. False when the program
    // ended first, or when it waits for input with the text still not shown (what it writes
    // before a read must be visible then): such a fault fails at once instead of hanging.
    // A program that neither writes nor waits fails after a minute.
    bool wait_for(std::string_view text);
    void send(std::string_view bytes);
    void signal(int sig);
    // Closes its input (unless told not to: the program must then end by itself), reads the
    // rest of the output until it ends; its wait status.
    int finish(bool close_input = true);
    const std::string& output() const { return out_; }

  private:
    bool found(std::string_view text);
    // Reads what comes within timeout_ms; false at the end of the output.
    bool read_some(int timeout_ms);
    // Blocked reading its standard input, with nothing left there to read.
    bool waits_for_input() const;
    int in_ = -1, out_fd_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;
    std::string out_;
    std::size_t seen_ = 0;
};

// Runs the built program in folder with the given standard input.
ProcessResult run_program(const std::string& folder, const std::string& input);
// The same with standard input read from a file or device (/dev/zero, say); with
// memory_limit_kib, the program's address space is held to it (ulimit -v).
ProcessResult run_program_reading(const std::string& folder, const std::string& input_path,
                                  long memory_limit_kib = -1);
// The same with arguments, keeping standard output and standard error apart.
ProcessResult run_program(const std::string& folder, const std::vector<std::string>& args,
                          const std::string& input);

}  // namespace numbrook::testing
