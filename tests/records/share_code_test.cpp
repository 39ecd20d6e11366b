/*
 * Checks the short digit code that carries a preset from one player to another, and the
 * conversions between a preset slot and a game configuration. encode_share_code turns a slot into
 * text or gives nothing when a field is too long, and decode_share_code builds a slot from text or
 * gives nothing when the text cannot be split into fields. slot_of and copy_slot_to_config link
 * slots to GameConfig. Slot values may be typed texts, wholes or reals, so many cases are about
 * which kind comes out.
 */
#include "numbrook/records/share_code.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace numbrook {
namespace {

using Flags = std::array<std::string, flag_count>;

PresetSlot filled(SlotValue round, SlotValue lower, SlotValue upper,
                  Flags flags = {"1", "0", "0", "0"}) {
    PresetSlot s;
    s.empty = false;
    s.round = std::move(round);
    s.lower = std::move(lower);
    s.upper = std::move(upper);
    // Copied one by one because the slot holds its flags as SlotValue and the parameter holds
    // plain strings.
    for (std::size_t k = 0; k < flag_count; ++k) s.flags[k] = flags[k];
    return s;
}

PresetSlot filled(long round, long lower, long upper, Flags flags = {"1", "0", "0", "0"}) {
    // Wraps the numbers in Whole, so these slots hold numbers and not typed texts; the comparisons
    // tell the two apart.
    return filled(Whole(round), Whole(lower), Whole(upper), flags);
}

TEST(ShareCode, Encode) {
    struct Case {
        const char* name;
        PresetSlot slot;
        std::optional<std::string> code;
    };
    // The code is three fields, each a length digit and then its characters, followed by four
    // flags. 210102101000 splits into 2 10, 1 0, 2 10 and 1000. A minus sign becomes a leading 0
    // that counts in the length, so -12 is 3 012. One digit gives the length, so nine characters
    // are the most a field can hold: -12345678 just fits and -123456789 does not. A flag is 1 only
    // for the exact text "1"; "y" and "1 " become 0.
    const std::vector<Case> cases = {
        {"start-up configuration", filled(10, 0, 10), "210102101000"},
        {"all four operations", filled(25, -12, 12, {"1", "1", "1", "1"}), "22530122121111"},
        {"typed round count", filled(std::string("10"), Whole(0), Whole(10)), "210102101000"},
        {"lower bound typed 07", filled(Whole(10), std::string("07"), Whole(10)), "2102072101000"},
        {"lower bound -1", filled(10, -1, 10), "2102012101000"},
        {"typed negative upper bound", filled(Whole(10), Whole(-20), std::string("-5")),
         "21030202051000"},
        {"flags other than 1 are 0", filled(10, 0, 10, {"y", "2", "1 ", "1"}), "210102100001"},
        {"characters, not bytes", filled(Whole(10), std::string("\u0663"), Whole(10)),
         "2101\u06632101000"},
        {"nine characters", filled(123456789, -12345678, 987654321),
         "9123456789"
         "9012345678"
         "9987654321"
         "1000"},
        {"ten-character round", filled(1234567890, 0, 10), std::nullopt},
        {"ten-character lower bound", filled(10, -123456789, 10), std::nullopt},
        {"ten-character typed upper bound", filled(Whole(10), Whole(0), std::string("0000000010")),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode_share_code(c.slot), c.code);
    }
}

TEST(ShareCode, Decode) {
    struct Case {
        const char* name;
        std::string code;
        std::optional<PresetSlot> slot;
    };
    // The expected slot holds wholes, so decoding has to turn the digits into numbers and not keep
    // them as text.
    const PresetSlot start = filled(10, 0, 10);
    // Spaces are dropped first, and what follows the fourth flag is ignored. In a bound a leading
    // 0 with more digits after it stands for a minus, so 2 07 is -7, while 1 0 is plain zero; the
    // round count has no such rule and 07 is 7. In 3 0-5 the 0 and the minus would make two signs,
    // so it is refused. A lower bound above the upper one is accepted.
    const std::vector<Case> cases = {
        {"start-up configuration", "210102101000", start},
        {"all four operations", "22530122121111", filled(25, -12, 12, {"1", "1", "1", "1"})},
        {"spaces and trailing characters", "2 10 10 2 10 1000 99", start},
        {"lower bound 07 is negative", "2102072101000", filled(10, -7, 10)},
        {"lower bound 0", "210102101000", start},
        {"lower bound 01", "2102012101000", filled(10, -1, 10)},
        {"a round count 07 is not", "207102101000", filled(7, 0, 10)},
        {"any flag character is kept", "210102101\u00e900",
         filled(10, 0, 10, {"1", "\u00e9", "0", "0"})},
        {"digits of other scripts", "\u0662\u0661\u0660102101000", start},
        {"no sense check", "1022011 0000", filled(0, 20, 1, {"0", "0", "0", "0"})},
        {"bytes after the flags are ignored", "210102101000\xff", start},
        {"empty", "", std::nullopt},
        {"only spaces", "   ", std::nullopt},
        {"too short for the flags", "21010210100", std::nullopt},
        {"too short for a field", "2101021", std::nullopt},
        {"length longer than what follows", "9123", std::nullopt},
        {"zero round length", "010102101000", std::nullopt},
        {"zero bound length", "2100210 1000", std::nullopt},
        {"length that is no digit", "a10102101000", std::nullopt},
        {"minus as a length", "-10102101000", std::nullopt},
        {"letter in the round", "21o102101000", std::nullopt},
        {"letter in a bound", "2102ab2101000", std::nullopt},
        {"two minus signs", "21030-52101000", std::nullopt},
        {"bytes that are not UTF-8 in a field",
         "2\xff"
         "0102101000",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PresetSlot> got = decode_share_code(c.code);
        // Must come before the fields are read: after it, got and c.slot either both hold a slot
        // or both hold none.
        ASSERT_EQ(got.has_value(), c.slot.has_value());
        if (!got) continue;
        EXPECT_FALSE(got->empty);
        EXPECT_EQ(got->round, c.slot->round);
        EXPECT_EQ(got->lower, c.slot->lower);
        EXPECT_EQ(got->upper, c.slot->upper);
        EXPECT_EQ(got->flags, c.slot->flags);
    }
}

TEST(ShareCode, WholeNumbersComeBackAsTheyWent) {
    // Only wholes and flags of 0 or 1 are used, since other slots need not come back the same: a
    // typed 07 is encoded as 2 07 and decoded as -7.
    for (const PresetSlot& s : {filled(25, -12, 12, {"0", "1", "0", "1"}), filled(1, -9, -1),
                                filled(123456789, -12345678, 987654321)}) {
        const std::optional<std::string> code = encode_share_code(s);
        ASSERT_TRUE(code);
        const std::optional<PresetSlot> back = decode_share_code(*code);
        ASSERT_TRUE(back) << *code;
        EXPECT_EQ(back->round, s.round);
        EXPECT_EQ(back->lower, s.lower);
        EXPECT_EQ(back->upper, s.upper);
        EXPECT_EQ(back->flags, s.flags);
    }
}

TEST(SlotValues, TextAndWhole) {
    // A typed text keeps its spaces and zeros, while slot_whole reads the same text as the number
    // 7.
    EXPECT_EQ(slot_text(std::string(" 007")), " 007");
    EXPECT_EQ(slot_text(Whole(-12)), "-12");
    EXPECT_EQ(slot_text(10.0), "10.0");
    EXPECT_EQ(slot_whole(std::string(" 007")), Whole(7));
    EXPECT_EQ(slot_whole(std::string("1.5")), std::nullopt);
    // Cut toward zero; rounding down would give -8.
    EXPECT_EQ(slot_whole(-7.9), Whole(-7));
    EXPECT_EQ(slot_whole(std::nan("")), std::nullopt);
    EXPECT_TRUE(slot_flag_on(std::string("1")));
    // Only the text "1" is on. A number flag is off here, even when it is 1.
    EXPECT_FALSE(slot_flag_on(Whole(1)));
    EXPECT_FALSE(slot_flag_on(std::string("1 ")));
}

TEST(SlotValues, SlotOfConfigKeepsKinds) {
    GameConfig c;
    c.noround = std::string("007");
    c.ran_num2 = std::string("-5");
    c.minus_key = "y";
    const PresetSlot s = slot_of(c);
    // The slot is marked as filled although part of the configuration is at its defaults, such as
    // the lower bound 0.
    EXPECT_FALSE(s.empty);
    EXPECT_EQ(s.round, SlotValue(std::string("007")));
    EXPECT_EQ(s.lower, SlotValue(Whole(0)));
    EXPECT_EQ(s.upper, SlotValue(std::string("-5")));
    EXPECT_EQ(s.flags[1], SlotValue(std::string("y")));
}

TEST(SlotValues, CopyToConfig) {
    GameConfig c;
    c.mode = "1";
    // The numbers become wholes on the way: "007" is stored as 7 and 2.5 as 2. The flag "2" is
    // copied as it is, and mode, which a slot does not hold, stays at "1".
    ASSERT_TRUE(
        copy_slot_to_config(filled(std::string("007"), 2.5, Whole(-3), {"1", "0", "2", "1"}), c));
    EXPECT_EQ(c.noround, ConfigNumber(Whole(7)));
    EXPECT_EQ(c.ran_num1, ConfigNumber(Whole(2)));
    EXPECT_EQ(c.ran_num2, ConfigNumber(Whole(-3)));
    EXPECT_EQ(c.muti_key, "2");
    EXPECT_EQ(c.mode, "1");

    // A number flag becomes its decimal text.
    PresetSlot numbers = filled(1, 2, 3);
    // The real 1.0 turns into the text "1.0" and not "1", so its kind still shows in the
    // configuration.
    numbers.flags = {Whole(1), Whole(0), 1.0, std::string("0")};
    ASSERT_TRUE(copy_slot_to_config(numbers, c));
    EXPECT_EQ(c.add_key, "1");
    EXPECT_EQ(c.muti_key, "1.0");

    // The fields before the failing one keep their new values; the rest stay.
    GameConfig d;
    // The fields are copied in order: the round count 5 is stored, then "x" has no whole reading
    // and the copy stops. The upper bound therefore stays 10 and the flags keep their defaults. A
    // caller that gets false may hold a partly changed configuration, and has to copy into a spare
    // one if it wants all or nothing.
    EXPECT_FALSE(copy_slot_to_config(
        filled(std::string("5"), std::string("x"), Whole(99), {"0", "1", "1", "1"}), d));
    EXPECT_EQ(d.noround, ConfigNumber(Whole(5)));
    EXPECT_EQ(d.ran_num1, ConfigNumber(Whole(0)));
    EXPECT_EQ(d.ran_num2, ConfigNumber(Whole(10)));
    EXPECT_EQ(d.add_key, "1");
    EXPECT_EQ(d.minus_key, "0");
}

}  // namespace
}  // namespace numbrook
