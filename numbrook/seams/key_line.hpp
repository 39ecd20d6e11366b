// A short line read key by key, each key handed to the caller as it comes: the sprint's
// answers, taken the moment they are right, with no Enter.
#pragma once

#include <cstddef>
#include <string>

namespace numbrook {

// What one wait for a key gave.
enum class KeyLineEvent {
    Changed,  // a key changed the line: a character typed, or erased (Backspace, Ctrl-U)
    Enter,    // Enter, whatever the line holds
    Timeout,  // the time given passed without a key that changed anything
    Resumed,  // the program went on after a stop: the screen is to be drawn again
    Ended,    // end of input (end of file, Ctrl-D on an empty line, a hang-up) or Ctrl-C
};

struct KeyLineStep {
    KeyLineEvent event = KeyLineEvent::Timeout;
    double stopped = 0;  // Resumed: the seconds the program stood stopped
};

// Key mode, while the object lives: no echo (the caller draws the line), no line editing of
// the terminal's; Ctrl-C and Ctrl-Z still act. Destroying it leaves the input as it was.
class KeyLine {
  public:
    virtual ~KeyLine() = default;
    // Writes what the console holds, then waits up to `seconds` for a key and applies it to
    // `line`: printable ASCII characters are typed (up to longest_key_line), Backspace erases
    // the last one, Ctrl-U all of them; escape sequences (arrows, function keys) and other
    // keys do nothing. Keys that came together are handed over one by one.
    virtual KeyLineStep next(std::string& line, double seconds) = 0;
};

// The longest line a key line holds: keys typed beyond it do nothing.
inline constexpr std::size_t longest_key_line = 24;

}  // namespace numbrook
