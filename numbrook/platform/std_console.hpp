// The real console: standard input and output.
#pragma once

#include <string>

#include "numbrook/seams/console.hpp"

namespace numbrook {

// Output is buffered and written when a read would wait for input (or the buffer is full),
// so a player sees every prompt while piped or typed-ahead lines cost no write each.
// Ctrl-C, SIGTERM and SIGHUP end input (the read returns as end of input, also when lines
// were typed ahead).
class StdConsole : public Console {
  public:
    StdConsole();
    ~StdConsole() override;
    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    void flush() override;

  private:
    std::string take_line(std::size_t end, std::size_t next);

    std::string out_;
    std::string in_;          // bytes read and not yet taken from in_pos_ on
    std::size_t in_pos_ = 0;  // start of the next line in in_
    bool eof_ = false;
};

// True once Ctrl-C has been pressed (or SIGTERM or SIGHUP came).
bool interrupted();

}  // namespace numbrook
