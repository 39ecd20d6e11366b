// Text output and line input, as the colour editor sees the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nb_lib {

class LineIo {
  public:
    virtual ~LineIo() = default;
    virtual void write(std::string_view text) = 0;
    // One line without its line break; nullopt at end of input or on Ctrl-C.
    virtual std::optional<std::string> read_line() = 0;
    // Makes everything written so far visible (before blocking for a key).
    virtual void flush() {}
};

}  // namespace nb_lib
