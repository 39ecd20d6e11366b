// Key events read from the terminal in raw mode: the real key-event facility.
#pragma once

#include <termios.h>

#include <cstddef>
#include <string>

#include "nb_lib/key_decoder.hpp"
#include "numbrook/platform/held_keys.hpp"
#include "numbrook/platform/terminal.hpp"

namespace numbrook {

// Reads keys from the terminal's input: the first wait() switches it to raw mode, and
// send_escape(), end of input, Ctrl-C, SIGTERM, SIGHUP and the destructor put back the mode,
// the cursor and any pushed keyboard flags (the terminal's restore steps, which a stop runs
// too). The first wait() also asks the terminal about the kitty keyboard protocol, together
// with the device attributes, whose answer ends the wait for answers; a terminal that answers
// neither is waited for up to a limit. Where the terminal answers the kitty query, its flags are
// pushed and real press, repeat and release events give the held keys; elsewhere each key read
// counts as a press followed by a release (an upper-case letter or a Shift-modified arrow
// means Shift held). Leaving raw mode discards the input not yet read, so editor keys never
// reach the next line prompt. Ctrl-C read as a key interrupts the program; Ctrl-Z stops it
// as SIGTSTP does. Once the program goes on after a stop, raw mode and the flags are set up
// again and wait() says Redraw.
class TerminalKeys : public HeldKeys {
  public:
    // How long a terminal that answers no query is waited for, in milliseconds.
    static constexpr int answer_limit_ms = 300;
    // ask_terminal: whether the terminal may be asked at all (not where TERM is "dumb");
    // limit_ms: the wait for its answers (-1: no limit).
    explicit TerminalKeys(Terminal& terminal, bool ask_terminal = true,
                          int limit_ms = answer_limit_ms);
    ~TerminalKeys() override;

    bool ready(std::string* why) override;

  private:
    enum class Kitty { Unknown, Yes, No };
    bool enter_raw() override;
    // Raw mode and the kitty flags again, after the program went on from a stop.
    void resume() override;
    void leave_raw() override;
    bool read_events() override;
    void read_ready_events() override;
    void ask_for_kitty();
    // Reads what is there (waiting up to timeout_ms, -1 for ever, and no longer once a signal
    // came); *got tells whether bytes came. False at end of input, on a read error or on
    // Ctrl-C.
    bool read_more(int timeout_ms, bool* got);
    // Decodes the bytes read into events; complete: nothing more will come for them.
    void decode(bool complete);
    void queue(const nb_lib::Decoded& d);

    bool ask_terminal_;
    int limit_ms_;
    Kitty kitty_ = Kitty::Unknown;
    termios raw_mode_{};
    std::size_t depth_ = 0;  // the terminal's restore steps from before raw mode
    std::string pending_;    // bytes not decoded yet
};

}  // namespace numbrook
