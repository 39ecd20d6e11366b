// The keys of a line read key by key (KeyLine), as bytes: the same on every system, so it is
// tested on every system; the Windows console's key records come to it as bytes too.
#pragma once

#include <string>

#include "numbrook/platform/terminal.hpp"

namespace numbrook {

class LineKeys {
  public:
    // What a byte did to the line.
    enum class Effect { None, Changed, Enter, End };

    // The terminal's own keys for erasing a character, the line, and ending the input.
    explicit LineKeys(Terminal::EditKeys keys = {}) : keys_(keys) {}
    // Applies one byte to the line: printable ASCII is typed (up to longest_key_line), DEL,
    // BS and the erase key erase the last character, the kill key all of them, CR or LF is
    // Enter, the end key on an empty line ends the input; an escape sequence (ESC [ ... final,
    // ESC O x) is skipped whole, and every other byte (other control keys, bytes of
    // characters beyond ASCII) does nothing.
    Effect apply(unsigned char c, std::string& line);

  private:
    Terminal::EditKeys keys_;
    enum class Escape { None, Start, Csi, Ss3 } escape_ = Escape::None;
};

}  // namespace numbrook
