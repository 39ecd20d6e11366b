/*
 * Stands in for the keyboard where there is none: ready() fails with a reason, and a wait() made
 * anyway ends at once without blocking.
 */
#include "nb_lib/key_events.hpp"

namespace nb_lib {

namespace {

class NoKeys : public KeyEvents {
  public:
    bool ready(std::string* why) override {
        if (why) *why = "no keyboard is connected to this program";
        return false;
    }
    Waited wait() override { return Waited::Ended; }
    bool held(Key, bool) const override { return false; }
    void send_escape() override {}
};

}  // namespace

KeyEvents& no_keys() {
    static NoKeys keys;
    return keys;
}

}  // namespace nb_lib
