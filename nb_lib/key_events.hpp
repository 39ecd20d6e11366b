// Key events for the colour editor: which keys are held down, event by event.
#pragma once

#include <string>

namespace nb_lib {

// The keys the colour editor asks about, and the few others a key report can name.
enum class Key {
    A,
    D,
    S,
    W,
    U,
    X,
    Three,
    Hash,
    Space,
    Escape,
    Up,
    Down,
    Left,
    Right,
    Shift,      // the Shift key itself
    Interrupt,  // Ctrl-C
    Suspend,    // Ctrl-Z
    Other,      // any key the editor does not use
};
inline constexpr int key_count = static_cast<int>(Key::Other) + 1;

// What a wait for a key event ended with.
enum class Waited {
    Event,   // a key went down, repeated or went up
    Redraw,  // the program went on after a stop: the screen is to be drawn again, no key held
    Ended,   // no event can come any more (end of input or Ctrl-C)
};

// The key-event facility: wait for an event, ask what is held, send an Escape press.
class KeyEvents {
  public:
    virtual ~KeyEvents() = default;
    // Whether key events can be read here at all; false with the reason otherwise.
    virtual bool ready(std::string* why) = 0;
    // Blocks until the next key event, a redraw or the end; after Ended the terminal is as it
    // was.
    virtual Waited wait() = 0;
    // Whether another event is there already, so that wait() returns at once: a caller acts
    // on all of them before it draws (a paste costs one drawing, not one per key).
    virtual bool more() { return false; }
    // Whether the key is held down right after the last event; with_shift: and Shift too.
    virtual bool held(Key key, bool with_shift) const = 0;
    // One press of Escape: keys pressed so far never reach the next line read, and no key
    // counts as held until the next event.
    virtual void send_escape() = 0;
};

// The facility of a program that has no keyboard: never ready.
KeyEvents& no_keys();

}  // namespace nb_lib
