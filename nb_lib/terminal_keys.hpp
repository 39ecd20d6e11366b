// Key events read from a terminal in raw mode.
#pragma once

#include <termios.h>

#include <array>
#include <deque>
#include <string>

#include "nb_lib/key_decoder.hpp"
#include "nb_lib/key_events.hpp"

namespace nb_lib {

// Owns the terminal while keys are read: the first wait() saves the mode and switches to raw
// mode; send_escape(), end of input, Ctrl-C, SIGTERM, SIGHUP and the destructor put back the
// mode, the cursor and any pushed keyboard flags. Where the terminal answers the kitty
// keyboard protocol's query, its flags are pushed and real press, repeat and release events
// give the held keys; elsewhere each key read counts as a press followed by a release (an
// upper-case letter or a Shift-modified arrow means Shift held). Leaving raw mode discards
// the input not yet read, so editor keys never reach the next line prompt.
// One object at a time: it installs handlers for SIGINT (chaining to the one before),
// SIGTERM and SIGHUP (which end the wait as Ctrl-C does when the program had a handler of its
// own for them, and otherwise end the process as before, the terminal restored first), and
// puts the earlier handlers back when destroyed.
class TerminalKeys : public KeyEvents {
  public:
    explicit TerminalKeys(int in_fd = 0, int out_fd = 1);
    ~TerminalKeys() override;
    TerminalKeys(const TerminalKeys&) = delete;
    TerminalKeys& operator=(const TerminalKeys&) = delete;

    bool ready(std::string* why) override;
    bool wait() override;
    bool held(Key key, bool with_shift) const override;
    void send_escape() override { leave_raw(); }

  private:
    enum class Kitty { Unknown, Yes, No };
    bool enter_raw();
    void leave_raw();
    void ask_for_kitty();
    // Reads what is there (waiting up to timeout_ms, -1 for ever). False at end of input,
    // on a read error or on Ctrl-C.
    bool read_more(int timeout_ms, bool* got);
    void queue(const Decoded& d);
    void apply(const KeyReport& r);

    int in_, out_;
    bool raw_ = false;
    Kitty kitty_ = Kitty::Unknown;
    termios saved_{};
    std::string pending_;           // bytes not decoded yet
    std::deque<KeyReport> events_;  // decoded, not yet waited for
    std::array<bool, key_count> held_{};
    bool shift_ = false;
};

}  // namespace nb_lib
