// A console for benchmarks: swallows the screen and answers every prompt with "x", which
// leaves the account form of the country selector.
#pragma once

#include <cstddef>
#include <string>

#include "numbrook/seams/console.hpp"

namespace numbrook {

class NullConsole : public Console {
  public:
    void write(std::string_view text) override { bytes += text.size(); }
    std::optional<std::string> read_line() override { return std::string("x"); }
    std::size_t bytes = 0;
};

}  // namespace numbrook
