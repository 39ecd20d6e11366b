// The real console: the terminal's input and output (standard input and output).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/seams/console.hpp"

namespace numbrook {

// The longest line read (unless a read asks for more): a longer one is refused with
// too_long_line_error (the limit in it being the one in force) and the prompt is written again;
// the rest of it, up to its line break, is dropped.
inline constexpr std::size_t max_line_bytes = std::size_t{1} << 20;
inline constexpr std::string_view too_long_line_error =
    "[Error] Input line longer than 1048576 bytes; it was discarded\n";
// Input that runs on this far past a refused line with no line break is no text: it ends as
// end of input does.
inline constexpr std::size_t max_run_on_bytes = std::size_t{64} << 20;

// Output is buffered and written when a read would wait for input (or the buffer is full),
// so a player sees every prompt while piped or typed-ahead lines cost no write each. A write
// that fails (a full disk, a closed pipe) is kept as the console's output_fault: later output
// is dropped and reads end as end of input.
// Ctrl-C, SIGTERM and SIGHUP end input (the read returns as end of input, also when lines
// were typed ahead). When the program goes on after a stop while a line is read, the
// unfinished last line written (the prompt) is written again.
// An answer is read key by key where the input is a terminal this program may set the mode
// of: echo and line editing are the console's then (Backspace erases one UTF-8 character,
// Ctrl-U the line, Ctrl-D on an empty line ends input, escape sequences such as arrows do
// nothing), while Ctrl-C and Ctrl-Z still signal; the mode found is put back after the line
// and by every stop, and set again when the program goes on.
class StdConsole : public Console {
  public:
    // Reads terminal.in() and writes terminal.out().
    explicit StdConsole(Terminal& terminal);
    ~StdConsole() override;
    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    // read_line() with the longest line raised to `most` bytes for this line.
    std::optional<std::string> read_line_within(std::size_t most) override;
    // On a terminal: the line read key by key, on_first_key called at its first byte.
    std::optional<std::string> read_answer(const std::function<void()>& on_first_key) override;
    void flush() override;
    // On a terminal: drops the lines read and not taken yet, then what the terminal holds.
    bool discard_typed_ahead() override;
    std::optional<OutputFault> output_fault() const override { return fault_; }
    // open_key_line (key_line.hpp) on this console's terminal, after discard_typed_ahead().
    std::unique_ptr<KeyLine> key_line() override;
    bool typed_at_terminal() const override { return terminal_.input_is_terminal(); }
    bool shows_at_terminal() const override;
    // The terminal's interrupt flag.
    bool interrupted() const override { return terminal_.interrupted(); }
    std::optional<Size> screen_size() const override;
    // At a terminal: the text through the pager (platform/pager.hpp).
    bool page(std::string_view text) override;

  private:
    std::string take_line(std::size_t end, std::size_t next);
    // Refuses the line being read: the error, then the prompt again.
    void refuse_line();
    // Reads more input into in_ (writing the output first when the read would wait), or
    // notes its end; returns at once on Ctrl-C.
    void read_more();
    // What a key typed in key mode did to the line.
    enum class Edit { More, Enter, End };
    Edit edit(unsigned char c);
    // Erases the last character typed in key mode, on the screen too.
    void erase_typed();

    Terminal& terminal_;
    std::string out_;
    std::string last_line_;               // what was written after the last line break
    unsigned shown_at_ = 0;               // the terminal's continues when output was last written
    std::size_t limit_ = max_line_bytes;  // the longest line read now
    std::string in_;                      // bytes read and not yet taken from in_pos_ on
    std::unique_ptr<char[]> chunk_;       // where a read lands, made at the first
    std::size_t in_pos_ = 0;              // start of the next line in in_
    std::size_t scanned_ = 0;             // in_ holds no line break from in_pos_ up to here
    bool dropping_ = false;    // the rest of a refused line is dropped up to its line break
    std::size_t dropped_ = 0;  // bytes of it dropped so far
    bool eof_ = false;
    std::optional<OutputFault> fault_;  // set by the first write that failed
    // Key mode, on while an answer is read key by key: the terminal's own editing keys, the
    // line typed so far and the escape sequence being skipped.
    bool keys_ = false;
    Terminal::EditKeys edit_keys_;
    std::string typed_;
    enum class Escape { None, Start, Csi, Ss3 } escape_ = Escape::None;
};

}  // namespace numbrook
