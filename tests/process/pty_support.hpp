// Running the built program on a pseudo-terminal, as a player at a terminal would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <string>
#include <string_view>

namespace numbrook::testing {

class PtyProgram {
  public:
    // Starts the built program in folder, with a new pseudo-terminal as its terminal.
    explicit PtyProgram(const std::string& folder);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Reads the program's output until text appears after what earlier waits found; false
    // when it has not appeared within a minute (a hung program fails instead of blocking).
    bool wait_for(std::string_view text);
    // Types bytes at the terminal.
    void send(std::string_view bytes);
    // The terminal's mode now.
    termios mode() const;
    void signal(int sig);
    // Reads the rest of the output until the program ends; its wait status, or -1.
    int finish();
    const std::string& output() const { return out_; }

  private:
    bool read_some(int timeout_ms);
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    std::string out_;
    std::size_t seen_ = 0;
};

// Whether two terminal modes are the same in every flag, control character and speed.
bool same_mode(const termios& a, const termios& b);

}  // namespace numbrook::testing
