// The console seam: line input and text output.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "numbrook/seams/key_line.hpp"

namespace numbrook {

// Why output written to a console did not reach its reader.
struct OutputFault {
    bool closed = false;  // no one reads it any more (a closed pipe); else a write failed
    std::string reason;   // the system's words, as "No space left on device"
};

class Console {
  public:
    virtual ~Console() = default;
    virtual void write(std::string_view text) = 0;
    // One line without its line break; nullopt at end of input or on Ctrl-C.
    virtual std::optional<std::string> read_line() = 0;
    // read_line() for a line that may be longer than the console's usual limit: a line of up
    // to `most` bytes is read (never fewer than the usual limit allows).
    virtual std::optional<std::string> read_line_within(std::size_t most) {
        (void)most;
        return read_line();
    }
    // read_line() for an answer whose first key is timed: calls on_first_key once, when the
    // first key of the line comes, where keys are read one by one (a terminal); never
    // elsewhere (a pipe, where only the whole line can be seen).
    virtual std::optional<std::string> read_answer(const std::function<void()>& on_first_key) {
        (void)on_first_key;
        return read_line();
    }
    // Makes everything written so far visible (before a wait that is not a line read).
    virtual void flush() {}
    // Drops what the player typed ahead, before something new is asked (a terminal's input
    // only; piped lines are kept). False once input has ended by Ctrl-C: nothing more is to
    // be shown.
    virtual bool discard_typed_ahead() { return true; }
    // Nothing while everything written so far has reached the reader or may still; the fault
    // once a write failed. From then on nothing more is written, and reads end as end of input
    // does: no one sees the questions any more.
    virtual std::optional<OutputFault> output_fault() const { return std::nullopt; }
    // Key mode for a line read key by key, where keys can be read one by one (a terminal in
    // the foreground, the Windows console); what was typed ahead is dropped first. nullptr
    // elsewhere (a pipe, a file): lines are read then.
    virtual std::unique_ptr<KeyLine> key_line() { return nullptr; }
    // Whether lines are typed at a terminal (never a pipe): an Enter pressed twice can be told
    // from an answer there.
    virtual bool typed_at_terminal() const { return false; }
    // Whether what is written shows at a terminal, where "\r" goes back to the start of the
    // line so that a line can be drawn again in place.
    virtual bool shows_at_terminal() const { return false; }
    // True once the player ended the program (Ctrl-C, SIGTERM, SIGHUP): a wait that is no
    // line read (for another program that holds a file) ends then too, and work under way (an
    // upgrade of the history) stops at its next safe point.
    virtual bool interrupted() const { return false; }
    // The size of the terminal what is written shows at; nothing elsewhere.
    struct Size {
        std::size_t columns = 0, rows = 0;
    };
    virtual std::optional<Size> screen_size() const { return std::nullopt; }
    // Shows a text longer than the screen through the player's pager ($PAGER, else "less -R",
    // as git does) where what is written shows at a terminal, returning when the pager ends;
    // false, having written nothing, where no pager ran (elsewhere, or none could start): the
    // text is then the caller's to write.
    virtual bool page(std::string_view text) {
        (void)text;
        return false;
    }
};

}  // namespace numbrook
