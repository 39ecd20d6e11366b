// The one owner of the terminal and of the process's signals.
#pragma once

#include <cstddef>
#include <string_view>

// The terminal mode of POSIX systems (termios.h), which only their key reader hands over.
struct termios;

namespace numbrook {

// Made first and destroyed last: it saves the mode of the input terminal, handles the
// process's signals once for the whole program, and keeps the steps that put the terminal
// back, which the console, the clock and the key reader use instead of handling anything
// themselves.
// - Ctrl-C, SIGTERM and SIGHUP set the one interrupt flag and end every wait(): the reader at
//   work ends its input, so the program ends cleanly with what it decided written.
// - SIGPIPE and SIGXFSZ are ignored: the failing write reports the error itself.
// - SIGTSTP (and Ctrl-Z read as a key, through suspend()) runs the restore steps, last first,
//   and stops the process with the signal's default action; once continued (SIGCONT), the
//   count of continues() grows and wait() ends, so that the reader at work sets up its mode
//   again and draws its screen again. Where SIGTSTP was ignored at the start, it stays so.
// The restore steps are plain data (put a mode back, write a few bytes), so the handlers run
// them without a call that is unsafe in a signal handler; the destructor runs them all and
// puts back the signal handling it found. One object at a time.
class Terminal {
  public:
    // What ended a wait().
    enum class Woken { Input, Signal, Timeout };

    // Owns the terminal of in_fd (read) and out_fd (written); they stay open for its lifetime.
    explicit Terminal(int in_fd = 0, int out_fd = 1);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The descriptor read for input.
    int in() const { return in_; }
    // The descriptor written for output.
    int out() const { return out_; }
    // Whether the input is a terminal (its mode was saved at the start).
    bool input_is_terminal() const { return in_is_tty_; }
    // Whether the input is a terminal whose mode this program may set now: it is the terminal's
    // foreground job, or the terminal is not its controlling terminal (no job control there).
    bool input_is_ours() const;
    // The keys the input terminal edits its lines with, as key mode takes them over.
    struct EditKeys {
        unsigned char erase = 0x7f, kill = 0x15, end = 0x04;
    };
    // Key mode, for a line read key by key: no echo and no line editing, while Ctrl-C and
    // Ctrl-Z still signal. Pushes the mode found as a restore step, then sets key mode and
    // fills keys; false, with nothing changed, where the input is not ours or has no such
    // mode (the Windows console: lines are read as such there).
    bool enter_key_mode(EditKeys& keys);
    // Sets key mode again (after a continue), where the input is ours.
    void resume_key_mode();
    // Drops what was typed at the input terminal and not read yet, the line being edited
    // too; does nothing where the input is not a terminal or the program is in the
    // background.
    void discard_input();

    // True once Ctrl-C, SIGTERM or SIGHUP came, or interrupt() was called.
    bool interrupted() const;
    // Sets the interrupt flag, as Ctrl-C does (for Ctrl-C read as a key in raw mode).
    void interrupt();
    // Stops the program as SIGTSTP does (for Ctrl-Z read as a key in raw mode) and returns
    // once it is continued; returns at once where SIGTSTP was ignored at the start.
    void suspend();
    // How many times the program was continued after a stop so far.
    unsigned continues() const;
    // The seconds the program stood stopped by SIGTSTP (or suspend()) so far, on the
    // steady clock; 0 where there is no stop.
    double stopped_seconds() const;

    // Waits up to timeout_ms (-1: no limit) for input to read (with_input) or for a signal
    // handled here. Signal means: look at interrupted() and continues() again.
    Woken wait(int timeout_ms, bool with_input = true);

    // The number of restore steps kept now (at most 8): the mark for restore_to().
    std::size_t depth() const;
    // Adds a step that puts mode back on the input terminal (skipped when it is there).
    // Throws std::length_error when 8 steps are kept already.
    void on_restore_mode(const termios& mode);
    // Adds a step that writes text to the output; std::length_error past 16 bytes or 8 steps.
    void on_restore_write(std::string_view text);
    // Runs the steps above depth, last first, and forgets them.
    void restore_to(std::size_t depth);

  private:
    int in_, out_;
    bool in_is_tty_ = false;
};

}  // namespace numbrook
