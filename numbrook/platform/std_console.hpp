// The real console: the terminal's input and output (standard input and output).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "numbrook/platform/terminal.hpp"
#include "numbrook/seams/console.hpp"

namespace numbrook {

// The longest line read: a longer one is refused with too_long_line_error and the prompt is
// written again; the rest of it, up to its line break, is dropped.
inline constexpr std::size_t max_line_bytes = std::size_t{1} << 20;
inline constexpr std::string_view too_long_line_error =
    "[Error] Input line longer than 1048576 bytes; it was discarded\n";
// Input that runs on this far past a refused line with no line break is no text: it ends as
// end of input does.
inline constexpr std::size_t max_run_on_bytes = std::size_t{64} << 20;

// Output is buffered and written when a read would wait for input (or the buffer is full),
// so a player sees every prompt while piped or typed-ahead lines cost no write each.
// Ctrl-C, SIGTERM and SIGHUP end input (the read returns as end of input, also when lines
// were typed ahead). When the program goes on after a stop while a line is read, the
// unfinished last line written (the prompt) is written again.
class StdConsole : public Console {
  public:
    // Reads terminal.in() and writes terminal.out().
    explicit StdConsole(Terminal& terminal);
    ~StdConsole() override;
    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    void flush() override;
    // On a terminal: drops the lines read and not taken yet, then what the terminal holds.
    bool discard_typed_ahead() override;

  private:
    std::string take_line(std::size_t end, std::size_t next);
    // Refuses the line being read: the error, then the prompt again.
    void refuse_line();
    // Reads more input into in_ (writing the output first when the read would wait), or
    // notes its end; returns at once on Ctrl-C.
    void read_more();

    Terminal& terminal_;
    std::string out_;
    std::string last_line_;    // what was written after the last line break
    unsigned shown_at_ = 0;    // the terminal's continues when output was last written
    std::string in_;           // bytes read and not yet taken from in_pos_ on
    std::size_t in_pos_ = 0;   // start of the next line in in_
    std::size_t scanned_ = 0;  // in_ holds no line break from in_pos_ up to here
    bool dropping_ = false;    // the rest of a refused line is dropped up to its line break
    std::size_t dropped_ = 0;  // bytes of it dropped so far
    bool eof_ = false;
};

}  // namespace numbrook
