// Decoding terminal bytes into key reports: plain keys, arrows, kitty protocol events.
#include "nb_lib/key_decoder.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace nb_lib {

// Readable failures: "A shift press plain", "kitty flags", "device attributes".
void PrintTo(const Decoded& d, std::ostream* os) {
    // The two query answers carry no key, so they are handled before the key fields are looked at.
    if (d.kind == Decoded::Kind::KittyFlags) {
        *os << "kitty flags";
    } else if (d.kind == Decoded::Kind::DeviceAttributes) {
        *os << "device attributes";
    } else {
        // Indexed by the numeric value of the key, so the order must follow the enumeration. The
        // assertion below catches a key added without a name, but not two names swapped.
        static const char* const names[] = {"A",     "D",     "S",     "W",      "U",      "X",
                                            "Three", "Hash",  "Space", "Esc",    "Up",     "Down",
                                            "Left",  "Right", "Shift", "Ctrl-C", "Ctrl-Z", "Other"};
        static_assert(sizeof names / sizeof names[0] == key_count);
        // Indexed by the action in the same way: the order must stay that of the enumeration.
        static const char* const actions[] = {"press", "repeat", "release"};
        *os << names[static_cast<int>(d.key.key)] << (d.key.shift ? " shift " : " ")
            << actions[static_cast<int>(d.key.action)] << (d.key.plain ? " plain" : "");
    }
}

namespace {

using Kind = Decoded::Kind;
constexpr KeyAction press = KeyAction::Press, repeat = KeyAction::Repeat,
                    release = KeyAction::Release;

Decoded key(Key k, bool shift, KeyAction action, bool plain) {
    return Decoded{Kind::Key, KeyReport{k, shift, action, plain}};
}

// Shortens the call for the tests. The flag says whether further bytes could still complete a
// sequence, and used receives how many bytes were consumed.
std::vector<Decoded> all(std::string_view bytes, bool more_may_come, std::size_t* used) {
    return decode_keys(bytes, more_may_come, used);
}

struct Case {
    std::string bytes;
    Decoded expected;
};

// Runs rows that must each decode to exactly one report. Passing true for more_may_come makes this
// stricter: the bytes have to be recognised as complete without being told that the input has
// ended.
void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        std::size_t used = 0;
        const std::vector<Decoded> got = all(c.bytes, true, &used);
        // Must stop the helper rather than merely record a failure, because the next line reads
        // the first element.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.expected);
        // Unconsumed bytes would be decoded again as extra keys by a caller that keeps the
        // remainder.
        EXPECT_EQ(used, c.bytes.size());
    }
}

// A single byte has no modifier field, so Shift is deduced from an upper-case letter and is not
// reported for #. Control bytes 3 and 26 are Ctrl+C and Ctrl+Z, and a multi-byte UTF-8 character
// makes one report, not one for each byte.
TEST(KeyDecoder, PlainKeys) {
    check({
        {"a", key(Key::A, false, press, true)},
        {"A", key(Key::A, true, press, true)},
        {"d", key(Key::D, false, press, true)},
        {"D", key(Key::D, true, press, true)},
        {"s", key(Key::S, false, press, true)},
        {"W", key(Key::W, true, press, true)},
        {"u", key(Key::U, false, press, true)},
        {"x", key(Key::X, false, press, true)},
        {"X", key(Key::X, true, press, true)},
        {"3", key(Key::Three, false, press, true)},
        {"#", key(Key::Hash, false, press, true)},
        {" ", key(Key::Space, false, press, true)},
        {"q", key(Key::Other, false, press, true)},
        {"\r", key(Key::Other, false, press, true)},
        {"\x03", key(Key::Interrupt, false, press, true)},
        {"\x1a", key(Key::Suspend, false, press, true)},
        {"\xc3\xa9", key(Key::Other, false, press, true)},
        {"\xe2\x82\xac", key(Key::Other, false, press, true)},
    });
}

// The second parameter is 1 plus the modifier bits: Shift 1, Alt 2, Ctrl 4. So 2 is Shift, 6 is 1
// + 1 + 4 for Ctrl with Shift, and 5 is Ctrl alone. The bit has to be tested, as comparing with 2
// would miss Ctrl+Shift.
TEST(KeyDecoder, Arrows) {
    check({
        {"\x1b[A", key(Key::Up, false, press, false)},
        {"\x1b[B", key(Key::Down, false, press, false)},
        {"\x1b[C", key(Key::Right, false, press, false)},
        {"\x1b[D", key(Key::Left, false, press, false)},
        {"\x1bOA", key(Key::Up, false, press, true)},  // SS3, the application mode's form
        {"\x1bOB", key(Key::Down, false, press, true)},
        {"\x1bOC", key(Key::Right, false, press, true)},
        {"\x1bOD", key(Key::Left, false, press, true)},
        {"\x1b[1;2C", key(Key::Right, true, press, false)},
        {"\x1b[1;2D", key(Key::Left, true, press, false)},
        {"\x1b[1;6C", key(Key::Right, true, press, false)},   // Ctrl+Shift
        {"\x1b[1;5C", key(Key::Right, false, press, false)},  // Ctrl alone is not Shift
        {"\x1b[1;3B", key(Key::Down, false, press, false)},
    });
}

// The form is key code, then modifiers and event type parted by a colon, then u. Event 1 is a
// press, 2 a repeat and 3 a release, with a press assumed when it is absent. Codes name the
// unshifted key, so 51 with Shift is still Three. The 20-digit code exceeds 64 bits and must come
// out as an unknown key, not wrap round to a known one.
TEST(KeyDecoder, KittyEvents) {
    check({
        {"\x1b[97u", key(Key::A, false, press, false)},
        {"\x1b[97;1:1u", key(Key::A, false, press, false)},
        {"\x1b[97;1:2u", key(Key::A, false, repeat, false)},
        {"\x1b[97;1:3u", key(Key::A, false, release, false)},
        {"\x1b[100;2u", key(Key::D, true, press, false)},
        {"\x1b[100;2:3u", key(Key::D, true, release, false)},
        {"\x1b[100:68;2u", key(Key::D, true, press, false)},  // with its shifted key
        {"\x1b[115u", key(Key::S, false, press, false)},
        {"\x1b[119;1:2u", key(Key::W, false, repeat, false)},
        {"\x1b[117u", key(Key::U, false, press, false)},
        {"\x1b[120;1:3u", key(Key::X, false, release, false)},
        {"\x1b[51;2u", key(Key::Three, true, press, false)},
        {"\x1b[35u", key(Key::Hash, false, press, false)},
        {"\x1b[32u", key(Key::Space, false, press, false)},
        {"\x1b[27u", key(Key::Escape, false, press, false)},
        {"\x1b[57441;2u", key(Key::Shift, true, press, false)},
        {"\x1b[57447;1:3u", key(Key::Shift, false, release, false)},
        {"\x1b[99;5u", key(Key::Interrupt, false, press, false)},
        {"\x1b[122;5u", key(Key::Suspend, false, press, false)},
        {"\x1b[122;5:3u", key(Key::Suspend, false, release, false)},
        {"\x1b[100;5u", key(Key::Other, false, press, false)},  // Ctrl+D
        {"\x1b[1;1:3C", key(Key::Right, false, release, false)},
        {"\x1b[1;2:2D", key(Key::Left, true, repeat, false)},
        {"\x1b[13u", key(Key::Other, false, press, false)},
        {"\x1b[3;1:3~", key(Key::Other, false, release, false)},
        {"\x1b[99999999999999999999u", key(Key::Other, false, press, false)},
    });
}

// The question mark sets answers apart from keys, and the final letter tells the two kinds apart.
// The numbers are not kept: flags 0 and 11 give equal results.
TEST(KeyDecoder, QueryAnswers) {
    check({
        {"\x1b[?0u", Decoded{Kind::KittyFlags, {}}},
        {"\x1b[?11u", Decoded{Kind::KittyFlags, {}}},
        {"\x1b[?62;22c", Decoded{Kind::DeviceAttributes, {}}},
        {"\x1b[?1;2c", Decoded{Kind::DeviceAttributes, {}}},
    });
}

TEST(KeyDecoder, SeveralReportsInOneRead) {
    std::size_t used = 0;
    // Seven reports with nothing between them: each sequence must end exactly at its final letter,
    // or the following key would be lost or misread.
    const std::string bytes = "aD\x1b[1;2C\x1b[97;1:3u\x1b[?0u\x1b[?62c#";
    const auto got = all(bytes, true, &used);
    EXPECT_EQ(got, (std::vector<Decoded>{
                       key(Key::A, false, press, true), key(Key::D, true, press, true),
                       key(Key::Right, true, press, false), key(Key::A, false, release, false),
                       Decoded{Kind::KittyFlags, {}}, Decoded{Kind::DeviceAttributes, {}},
                       key(Key::Hash, false, press, true)}));
    EXPECT_EQ(used, bytes.size());
}

TEST(KeyDecoder, IncompleteSequencesWaitThenCount) {
    struct Partial {
        std::string bytes;
        std::vector<Decoded> at_end;  // when nothing more comes
    };
    const Decoded esc = key(Key::Escape, false, press, true);
    const Decoded other = key(Key::Other, false, press, true);
    // Once the input has ended, the escape character becomes the Escape key and the bytes after it
    // are decoded afresh. For the fourth row that gives Escape, then an unknown key each for the
    // bracket, the digit and the semicolon.
    const std::vector<Partial> cases = {
        {"\x1b", {esc}},
        {"\x1b[", {esc, other}},
        {"\x1bO", {esc, key(Key::Other, true, press, true)}},  // then an upper-case O
        {"\x1b[1;", {esc, other, other, other}},
        {"\xc3", {other}},
        {"\xe2\x82", {other, other}},
    };
    for (const Partial& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        // Starts at a value the decoder would not give, so the 0 expected below proves that it was
        // written even when nothing was consumed.
        std::size_t used = 99;
        EXPECT_TRUE(all(c.bytes, true, &used).empty());
        EXPECT_EQ(used, 0u);
        EXPECT_EQ(all(c.bytes, false, &used), c.at_end);
        EXPECT_EQ(used, c.bytes.size());
    }
    // Escape followed by another key is the Escape key, then that key.
    std::size_t used = 0;
    // No wait is needed although more may come, because x cannot continue a sequence begun by the
    // escape character.
    EXPECT_EQ(all("\x1bx", true, &used),
              (std::vector<Decoded>{esc, key(Key::X, false, press, true)}));
    EXPECT_EQ(all("\x1b\x1b", false, &used), (std::vector<Decoded>{esc, esc}));
}

TEST(KeyDecoder, MalformedInputIsDroppedNotHeld) {
    std::size_t used = 0;
    // A control byte inside a CSI sequence ends it as an unknown key.
    EXPECT_EQ(all("\x1b[1;\x03", true, &used),
              (std::vector<Decoded>{key(Key::Other, false, press, true),
                                    key(Key::Interrupt, false, press, true)}));
    // A sequence that never ends is cut at a limit instead of waiting for ever.
    const std::string endless = "\x1b[" + std::string(1000, '1');
    // More input is announced as possible, yet all 1002 bytes are consumed: the part after the cut
    // is decoded too and does not stay behind in the buffer.
    const auto got = all(endless, true, &used);
    EXPECT_EQ(used, endless.size());
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], key(Key::Other, false, press, true));
    // Broken UTF-8 goes byte by byte.
    EXPECT_EQ(
        all("\xc3x\xff", true, &used),
        (std::vector<Decoded>{key(Key::Other, false, press, true), key(Key::X, false, press, true),
                              key(Key::Other, false, press, true)}));
    // Every pair of bytes decodes whole once nothing more comes.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            // Built from a list of characters so that a zero byte counts. A C string would end at
            // it, and the expected length of 2 would fail.
            const std::string s = {static_cast<char>(a), static_cast<char>(b)};
            all(s, false, &used);
            ASSERT_EQ(used, 2u) << a << " " << b;
        }
    }
}

}  // namespace
}  // namespace nb_lib
