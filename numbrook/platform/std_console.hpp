// The real console: standard input and output.
#pragma once

#include <string>

#include "numbrook/seams/console.hpp"

namespace numbrook {

// Output is flushed before every read; Ctrl-C, SIGTERM and SIGHUP end input (the read returns
// as end of input, also when lines were typed ahead).
class StdConsole : public Console {
  public:
    StdConsole();
    ~StdConsole() override;
    void write(std::string_view text) override;
    std::optional<std::string> read_line() override;
    void flush() override;

  private:
    std::string out_;
    std::string in_;  // bytes read past the last line
    bool eof_ = false;
};

// True once Ctrl-C has been pressed (or SIGTERM or SIGHUP came).
bool interrupted();

}  // namespace numbrook
