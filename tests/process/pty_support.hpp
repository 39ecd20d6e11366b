// Running the built program on a pseudo-terminal, as a player at a terminal would.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace numbrook::testing {

class PtyProgram {
  public:
    // How the program is started.
    enum class Start {
        Session,  // a session of its own with the terminal as its controlling terminal
        // A process group of its own in the test's session, as a shell with job control
        // starts a job: a stop signal stops it (the system never stops a session leader's
        // orphaned group)
        Job,
    };
    // Starts the built program (or `program`) with args in folder, with a new pseudo-terminal
    // as its terminal.
    explicit PtyProgram(const std::string& folder, Start start = Start::Session,
                        const std::vector<std::string>& args = {},
                        const std::string& program = NUMBROOK_BINARY);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Reads the program's output until text appears after what earlier waits found; false
    // when it has not appeared within a minute (a hung program fails instead of blocking).
    bool wait_for(std::string_view text);
    // Types bytes at the terminal, reading the program's output meanwhile.
    void send(std::string_view bytes);
    // The terminal's mode now.
    termios mode() const;
    void signal(int sig);
    // Reads output until the program is stopped; false when it is not within a minute.
    bool wait_stopped();
    // Reads the output that is there already, without waiting for more.
    void read_waiting();
    // Reads the rest of the output until the program ends; its wait status, or -1.
    int finish();
    const std::string& output() const { return out_; }
    // Where the next wait_for() starts looking.
    std::size_t seen() const { return seen_; }

  private:
    bool read_some(int timeout_ms);
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    std::string out_;
    std::size_t seen_ = 0;
};

// From the title menu out of the program (x, then 1 to confirm): fails the test unless it
// says goodbye and ends with status 0, the terminal in the mode `before`.
void quit_from_title(PtyProgram& p, const termios& before);

// A pseudo-terminal for tests of code run in the test's own process (or a child of it): the
// test types at the master side and reads what the other side (the slave) writes.
struct PtyPair {
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // Types bytes at the terminal.
    void type(std::string_view bytes) const;
    // Reads what the slave side writes until text appears after what earlier calls found;
    // false when it has not within a minute (only a guard against hanging).
    bool read_until(std::string_view text);
    // The terminal's mode now.
    termios mode() const;
    // Whether the slave side has input to read within timeout_ms.
    bool input_waiting(int timeout_ms) const;

    int master = -1, slave = -1;  // both -1 when no pseudo-terminal could be made
    std::string output;           // what the slave side wrote, as read so far
    std::size_t seen = 0;         // where the next read_until() starts looking
};

// Runs body in a child process in a process group of its own (so that a stop signal stops
// it, as a shell's job) with the pty's slave side as its terminal; the child exits with what
// body returns.
pid_t start_job(const PtyPair& pty, const std::function<int(int tty)>& body);
// Whether the child stops within a minute; one that ends or hangs instead is killed.
bool job_stops(pid_t pid);
// The child's exit status; -1 when it ends otherwise, or has not ended within a minute (it
// is killed then: a hung child fails the test instead of blocking it).
int job_exit_status(pid_t pid);

// Whether two terminal modes are the same in every flag, control character and speed.
bool same_mode(const termios& a, const termios& b);

}  // namespace numbrook::testing
