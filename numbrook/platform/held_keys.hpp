// What the key readers of both systems share: the events read and not yet waited for, the
// keys held as of the last one, and the wait that hands the events out.
#pragma once

#include <array>
#include <deque>

#include "nb_lib/key_decoder.hpp"
#include "nb_lib/key_events.hpp"
#include "numbrook/platform/terminal.hpp"

namespace numbrook {

// A key reader in raw mode. wait() sets raw mode up the first time, then hands out the events
// read one by one and keeps which keys they leave held (a Shift event sets Shift alone, any
// other key sets Shift as it reports it). Ctrl-C read as a key interrupts the program and ends
// the wait; Ctrl-Z read as a key stops it as SIGTSTP does (Terminal::suspend) and is no event;
// once the program goes on after a stop, the events and keys held before it are forgotten,
// raw mode is set again and wait() says Redraw. The system's reader says how raw mode is set
// up, set again and left, and how events are read.
class HeldKeys : public nb_lib::KeyEvents {
  public:
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    nb_lib::Waited wait() final;
    // Also takes what has reached the input already, without waiting.
    bool more() final;
    bool held(nb_lib::Key key, bool with_shift) const final;
    void send_escape() final { leave_raw(); }

  protected:
    explicit HeldKeys(Terminal& terminal) : terminal_(terminal) {}
    ~HeldKeys() override = default;

    // Sets raw mode up and sets raw_; false, with the mode as it was, when it cannot.
    virtual bool enter_raw() = 0;
    // Sets raw mode again after the program went on from a stop (nothing by default: a system
    // without stops never asks).
    virtual void resume() {}
    // Puts the mode back where raw_ is set, drops the input not read yet and calls forget().
    virtual void leave_raw() = 0;
    // Waits for input and queues the events it brings (maybe none yet); false when none can
    // come any more: end of input, a read error, Ctrl-C.
    virtual bool read_events() = 0;
    // Queues the events of input there already, without waiting.
    virtual void read_ready_events() = 0;

    // Adds an event after those not waited for yet.
    void add_event(const nb_lib::KeyReport& r) { events_.push_back(r); }
    bool has_events() const { return !events_.empty(); }
    // Forgets the events not waited for and every key held.
    void forget();

    Terminal& terminal_;
    bool raw_ = false;

  private:
    bool start_raw();
    void apply(const nb_lib::KeyReport& r);

    unsigned continues_ = 0;  // the terminal's continues when raw mode was last set up
    std::deque<nb_lib::KeyReport> events_;
    std::array<bool, nb_lib::key_count> held_{};
    bool shift_ = false;
};

}  // namespace numbrook
