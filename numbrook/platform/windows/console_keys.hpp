// Key events read from the Windows console: the real key-event facility on Windows.
#pragma once

#include <array>
#include <deque>
#include <string>

#include "nb_lib/key_decoder.hpp"
#include "nb_lib/key_events.hpp"
#include "numbrook/platform/terminal.hpp"

namespace numbrook {

// Reads key records from the console input with ReadConsoleInputW, which reports every key
// going down (again while it repeats) and going up, so keys held together count together.
// The first wait() turns off line input, echo and Ctrl-C processing; send_escape(), end of
// input, Ctrl-C and the destructor put the console's mode and the cursor back and drop the
// records not yet read, so editor keys never reach the next line prompt. Ctrl-C read as a key
// interrupts the program; Ctrl-Z is ignored (Windows has no stop).
class ConsoleKeys : public nb_lib::KeyEvents {
  public:
    explicit ConsoleKeys(Terminal& terminal);
    ~ConsoleKeys() override;
    ConsoleKeys(const ConsoleKeys&) = delete;
    ConsoleKeys& operator=(const ConsoleKeys&) = delete;

    bool ready(std::string* why) override;
    nb_lib::Waited wait() override;
    // Also takes the records that have reached the console already, without waiting.
    bool more() override;
    bool held(nb_lib::Key key, bool with_shift) const override;
    void send_escape() override { leave_raw(); }

  private:
    bool enter_raw();
    void leave_raw();
    // Takes the key records waiting in the console into events_; false when it failed.
    bool read_records();
    void apply(const nb_lib::KeyReport& r);

    Terminal& terminal_;
    bool raw_ = false;
    unsigned long mode_ = 0;  // the console input's mode before the first wait()
    std::size_t depth_ = 0;   // the terminal's restore steps from before
    std::deque<nb_lib::KeyReport> events_;
    std::array<bool, nb_lib::key_count> down_{};  // as read (events_ not yet applied)
    std::array<bool, nb_lib::key_count> held_{};  // as of the last event waited for
    bool shift_ = false;
};

}  // namespace numbrook
