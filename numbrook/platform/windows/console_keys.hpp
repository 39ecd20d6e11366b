// Key events read from the Windows console: the real key-event facility on Windows.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "numbrook/platform/held_keys.hpp"
#include "numbrook/platform/terminal.hpp"

namespace numbrook {

// Reads key records from the console input with ReadConsoleInputW, which reports every key
// going down (again while it repeats) and going up, so keys held together count together.
// The first wait() turns off line input, echo and Ctrl-C processing; send_escape(), end of
// input, Ctrl-C and the destructor put the console's mode and the cursor back and drop the
// records not yet read, so editor keys never reach the next line prompt. Ctrl-C read as a key
// interrupts the program; Ctrl-Z is ignored (Windows has no stop).
class ConsoleKeys : public HeldKeys {
  public:
    explicit ConsoleKeys(Terminal& terminal);
    ~ConsoleKeys() override;

    bool ready(std::string* why) override;

  private:
    bool enter_raw() override;
    void leave_raw() override;
    bool read_events() override;
    void read_ready_events() override;
    // Queues the key records waiting in the console; false when the read failed.
    bool read_records();

    unsigned long mode_ = 0;  // the console input's mode before the first wait()
    std::size_t depth_ = 0;   // the terminal's restore steps from before
    std::array<bool, nb_lib::key_count> down_{};  // as read (not as waited for)
};

}  // namespace numbrook
