#include "numbrook/platform/held_keys.hpp"

namespace numbrook {

using nb_lib::Key;
using nb_lib::KeyAction;
using nb_lib::KeyReport;
using nb_lib::Waited;

Waited HeldKeys::wait() {
    if (terminal_.interrupted() || (!raw_ && !start_raw())) {
        leave_raw();
        return Waited::Ended;
    }
    for (;;) {
        if (terminal_.continues() != continues_) {
            // As at the start of raw mode: keys went up while the program stood still, unseen,
            // and keys read before the stop are not acted on after it.
            continues_ = terminal_.continues();
            forget();
            resume();
            return Waited::Redraw;
        }
        if (events_.empty()) {
            if (!read_events()) {
                leave_raw();
                return Waited::Ended;
            }
            continue;
        }
        const KeyReport r = events_.front();
        events_.pop_front();
        if (r.key == Key::Interrupt && r.action != KeyAction::Release) {
            terminal_.interrupt();
            leave_raw();
            return Waited::Ended;
        }
        if (r.key == Key::Suspend) {
            // Stopped here until the program goes on, which the next turn sees.
            if (r.action == KeyAction::Press) terminal_.suspend();
            continue;
        }
        apply(r);
        return Waited::Event;
    }
}

bool HeldKeys::start_raw() {
    continues_ = terminal_.continues();
    return enter_raw();
}

bool HeldKeys::more() {
    if (!raw_) return false;
    if (events_.empty()) read_ready_events();
    return !events_.empty();
}

bool HeldKeys::held(Key key, bool with_shift) const {
    return held_[static_cast<std::size_t>(key)] && (!with_shift || shift_);
}

void HeldKeys::forget() {
    events_.clear();
    held_.fill(false);
    shift_ = false;
}

void HeldKeys::apply(const KeyReport& r) {
    if (r.key == Key::Shift) {
        shift_ = r.action != KeyAction::Release;
        return;
    }
    held_[static_cast<std::size_t>(r.key)] = r.action != KeyAction::Release;
    shift_ = r.shift;
}

}  // namespace numbrook
