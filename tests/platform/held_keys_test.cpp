// The wait that both systems' key readers share, on a reader whose input comes in batches of
// key reports: the keys held event by event, and the ways out.
#include "numbrook/platform/held_keys.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace numbrook {
namespace {

using nb_lib::Key;
using nb_lib::KeyAction;
using nb_lib::KeyReport;
using nb_lib::Waited;

// Raw mode is a flag here; each read brings the next batch, and the input ends after the last.
class BatchKeys : public HeldKeys {
  public:
    explicit BatchKeys(Terminal& terminal, std::vector<std::vector<KeyReport>> batches)
        : HeldKeys(terminal), batches_(batches.begin(), batches.end()) {}
    ~BatchKeys() override { leave_raw(); }

    bool ready(std::string*) override { return true; }
    bool raw() const { return raw_; }

    bool raw_refused = false;  // enter_raw() fails
    int left = 0;              // times raw mode was left
    int ready_reads = 0;       // reads that did not wait

  private:
    bool enter_raw() override {
        raw_ = !raw_refused;
        return raw_;
    }
    void leave_raw() override {
        if (raw_) ++left;
        raw_ = false;
        forget();
    }
    bool read_events() override {
        if (batches_.empty()) return false;
        for (const KeyReport& r : batches_.front()) add_event(r);
        batches_.pop_front();
        return true;
    }
    void read_ready_events() override {
        ++ready_reads;
        if (!batches_.empty()) read_events();
    }

    std::deque<std::vector<KeyReport>> batches_;
};

KeyReport press(Key key, bool with_shift = false) {
    return {key, with_shift, KeyAction::Press};
}
KeyReport release(Key key, bool with_shift = false) {
    return {key, with_shift, KeyAction::Release};
}
KeyReport repeat(Key key, bool with_shift = false) {
    return {key, with_shift, KeyAction::Repeat};
}

// Each event waited for and what it leaves held: A alone, with Shift and without it.
TEST(HeldKeys, KeysHeldEventByEvent) {
    struct Step {
        KeyReport event;
        bool a, a_with_shift, d;  // held(A, false), held(A, true), held(D, false) after it
    };
    const Step steps[] = {
        {press(Key::A), true, false, false},
        {repeat(Key::A), true, false, false},
        // The Shift key sets Shift whatever the report says about it.
        {press(Key::Shift), true, true, false},
        {release(Key::Shift, true), true, false, false},
        // Any other key sets Shift as it reports it.
        {press(Key::D, true), true, true, true},
        {release(Key::A), false, false, true},
        {press(Key::A, true), true, true, true},
        {release(Key::A, true), false, false, true},
        // Ctrl-C going up is an event like any other.
        {release(Key::Interrupt), false, false, true},
    };
    Terminal terminal;
    std::vector<KeyReport> all;
    for (const Step& s : steps) all.push_back(s.event);
    BatchKeys keys(terminal, {all});
    for (const Step& s : steps) {
        SCOPED_TRACE(static_cast<int>(&s - steps));
        ASSERT_EQ(keys.wait(), Waited::Event);
        EXPECT_EQ(keys.held(Key::A, false), s.a);
        EXPECT_EQ(keys.held(Key::A, true), s.a_with_shift);
        EXPECT_EQ(keys.held(Key::D, false), s.d);
    }
    EXPECT_EQ(keys.wait(), Waited::Ended);
    EXPECT_FALSE(keys.raw());
    EXPECT_FALSE(terminal.interrupted());
}

// Ctrl-C read as a key interrupts the program; Ctrl-Z going up or repeating is no event; the
// end of input, and raw mode refused, end the wait with raw mode left and nothing held.
TEST(HeldKeys, WaysOut) {
    {
        Terminal terminal;
        BatchKeys keys(terminal, {{press(Key::A), press(Key::Interrupt), press(Key::D)}});
        ASSERT_EQ(keys.wait(), Waited::Event);
        EXPECT_EQ(keys.wait(), Waited::Ended);
        EXPECT_TRUE(terminal.interrupted());
        EXPECT_FALSE(keys.held(Key::A, false));
        EXPECT_EQ(keys.left, 1);
        EXPECT_EQ(keys.wait(), Waited::Ended) << "an interrupted program reads no more keys";
        EXPECT_FALSE(keys.raw());
    }
    {
        Terminal terminal;
        BatchKeys keys(terminal, {{repeat(Key::Suspend), release(Key::Suspend)}, {press(Key::W)}});
        ASSERT_EQ(keys.wait(), Waited::Event);
        EXPECT_TRUE(keys.held(Key::W, false));
        EXPECT_FALSE(keys.held(Key::Suspend, false));
        EXPECT_EQ(keys.wait(), Waited::Ended);
        EXPECT_FALSE(keys.held(Key::W, false));
        EXPECT_EQ(keys.left, 1);
    }
    {
        Terminal terminal;
        BatchKeys keys(terminal, {{press(Key::A)}});
        keys.raw_refused = true;
        EXPECT_EQ(keys.wait(), Waited::Ended);
        EXPECT_FALSE(keys.held(Key::A, false));
    }
}

// Events read already, or there at the input, are more; nothing is before raw mode; Escape
// forgets the keys held and those not waited for.
TEST(HeldKeys, MoreAndEscape) {
    Terminal terminal;
    BatchKeys keys(terminal, {{press(Key::A), release(Key::A)}, {press(Key::U)}});
    EXPECT_FALSE(keys.more());
    EXPECT_EQ(keys.ready_reads, 0);
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.more());
    EXPECT_EQ(keys.ready_reads, 0) << "events queued already need no read";
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.more());  // the second batch, read without waiting
    EXPECT_EQ(keys.ready_reads, 1);
    ASSERT_EQ(keys.wait(), Waited::Event);
    EXPECT_TRUE(keys.held(Key::U, false));
    keys.send_escape();
    EXPECT_FALSE(keys.raw());
    EXPECT_FALSE(keys.held(Key::U, false));
    EXPECT_FALSE(keys.more());
}

}  // namespace
}  // namespace numbrook
