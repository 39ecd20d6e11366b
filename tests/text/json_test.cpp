#include "numbrook/text/json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/outcome.hpp"

namespace numbrook {
namespace {

using Kind = JsonValue::Kind;

JsonValue parse_ok(std::string_view text) {
    auto v = parse_json(text);
    EXPECT_TRUE(v) << "text: " << text << "\nerr: " << (v ? "" : v.reason());
    return v ? *v : JsonValue{};
}

TEST(JsonRoundTrip, CanonicalTextsComeBackUnchanged) {
    const std::vector<std::string> texts = {
        R"({"a": 25, "b": 25.0, "c": 1.5, "d": -7, "e": -0.5})",
        R"({"z": 1, "a": 2, "m": 3})",
        R"([NaN, Infinity, -Infinity])",
        R"({"big": 10000000000000000000000000000000000000000, "neg": -123456789012345678901234567890})",
        R"({"t": true, "f": false, "n": null, "s": "text"})",
        R"({"a": [1, {"b": null}, []], "c": {}})",
        R"([1e+16, 1e-05, 0.0001, 123456789012345.0, -0.0, 0.1])",
        R"("D:\\Quiz\\data")",
        R"({"e": "\u00e9", "face": "\ud83d\ude00", "esc": "\"\\\n\r\t\b\f\u0001\u007f"})",
        "{}",
        "[]",
        "0",
    };
    for (const auto& t : texts) EXPECT_EQ(write_json(parse_ok(t)), t);
}

TEST(JsonRoundTrip, NumberKindsFollowTheWrittenForm) {
    struct Case {
        std::string text;
        Kind kind;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"25", Kind::Whole, "25"},           {"25.0", Kind::Real, "25.0"},
        {"1e3", Kind::Real, "1000.0"},       {"1E3", Kind::Real, "1000.0"},
        {"5.0", Kind::Real, "5.0"},          {"-0", Kind::Whole, "0"},
        {"2.50", Kind::Real, "2.5"},         {"1e400", Kind::Real, "Infinity"},
        {"-1e400", Kind::Real, "-Infinity"}, {"1e-400", Kind::Real, "0.0"},
        {"-1e-400", Kind::Real, "-0.0"},     {"Infinity", Kind::Real, "Infinity"},
        {"NaN", Kind::Real, "NaN"},          {"-Infinity", Kind::Real, "-Infinity"},
    };
    for (const auto& c : cases) {
        JsonValue v = parse_ok(c.text);
        EXPECT_EQ(v.kind, c.kind) << c.text;
        EXPECT_EQ(write_json(v), c.written) << c.text;
    }
}

TEST(JsonRoundTrip, WholeNumbersStayExactAtAnySize) {
    Whole ten40;
    mpz_ui_pow_ui(ten40.get_mpz_t(), 10, 40);
    JsonValue v = parse_ok("[10000000000000000000000000000000000000000, -18446744073709551617]");
    ASSERT_EQ(v.array.size(), 2u);
    EXPECT_EQ(v.array[0].whole, ten40);
    EXPECT_EQ(v.array[1].whole, Whole("-18446744073709551617"));

    // Beyond the double range, where the reader alone would refuse the number.
    std::string huge = "9" + std::string(999, '7');
    JsonValue h = parse_ok("{\"n\": " + huge + "}");
    ASSERT_NE(h.find("n"), nullptr);
    EXPECT_EQ(h.find("n")->kind, Kind::Whole);
    EXPECT_EQ(h.find("n")->whole.get_str(), huge);
    EXPECT_EQ(write_json(h), "{\"n\": " + huge + "}");
}

TEST(JsonRoundTrip, NonFiniteRealsRead) {
    JsonValue v = parse_ok("[NaN, Infinity, -Infinity, 1.5]");
    ASSERT_EQ(v.array.size(), 4u);
    EXPECT_TRUE(std::isnan(v.array[0].real));
    EXPECT_EQ(v.array[1].real, INFINITY);
    EXPECT_EQ(v.array[2].real, -INFINITY);
    EXPECT_EQ(v.array[3].real, 1.5);
}

TEST(JsonRead, LayoutIsNormalisedAndOrderKept) {
    JsonValue v = parse_ok(" {\n\t\"b\" :1,\"a\":[ ] ,\"b\": 2 }\r\n");
    EXPECT_EQ(write_json(v), R"({"b": 1, "a": [], "b": 2})");
    ASSERT_NE(v.find("b"), nullptr);
    EXPECT_EQ(v.find("b")->whole, 1);  // the first of duplicate keys
    EXPECT_EQ(v.find("c"), nullptr);
}

TEST(JsonRead, EscapesDecodeToUtf8) {
    JsonValue v = parse_ok(R"(["\u00e9\u00E9", "\ud83d\ude00", "a\/b", "\u0000x"])");
    ASSERT_EQ(v.array.size(), 4u);
    EXPECT_EQ(v.array[0].string, "\xC3\xA9\xC3\xA9");
    EXPECT_EQ(v.array[1].string, "\xF0\x9F\x98\x80");
    EXPECT_EQ(v.array[2].string, "a/b");
    EXPECT_EQ(v.array[3].string, std::string("\0x", 2));
}

TEST(JsonRead, ByteOrderMarkIsSkipped) {
    EXPECT_EQ(write_json(parse_ok("\xEF\xBB\xBF{\"a\": 1}")), R"({"a": 1})");
}

TEST(JsonRead, InvalidTextIsRefusedWithAReason) {
    const std::vector<std::string> bad = {
        "",
        "   ",
        "{",
        R"({"a" 1})",
        R"({"a": 1 "b": 2})",
        R"({"a": 1,})",
        "[1,]",
        "[1 2]",
        "01",
        "1.",
        ".5",
        "-",
        "+1",
        "1e",
        "1.5.3",
        "0x10",
        "nan",
        "inf",
        "-NaNa",
        "tru",
        "{'a': 1}",
        "{a: 1}",
        "[1] [2]",
        "[1] x",
        "\"abc",
        "\"a\nb\"",
        "\"\\x\"",
        "\"\xFF\"",
        "\"\xC3\"",
        "\"\xED\xA0\x80\"",
        R"("\ud800")",
        R"("\ud800x")",
        R"("\udc00")",
        R"({"\udc00": 1})",
        std::string("{}\0", 3),
        std::string("[\"a\0b\"]", 7),
        "// comment\n{}",
        "{\"a\": 1} // comment",
    };
    for (const auto& t : bad) {
        auto v = parse_json(t);
        ASSERT_FALSE(v) << "accepted: " << t;
        EXPECT_NE(v.reason().find("offset"), std::string::npos) << t << " -> " << v.reason();
    }
}

TEST(JsonRead, ErrorNamesTheOffset) {
    EXPECT_EQ(testing::outcome(parse_json(R"({"a": 1 "b": 2})")),
              "failed: Missing a comma or '}' after an object member at offset 8");
    EXPECT_EQ(testing::outcome(parse_json(R"({"a": 12345678901234567890123 x})")),
              "failed: Missing a comma or '}' after an object member at offset 30");
}

TEST(JsonRead, DeepNestingIsRefusedNotFatal) {
    std::string deep(200000, '[');
    const auto deep_read = parse_json(deep + std::string(200000, ']'));
    ASSERT_FALSE(deep_read);
    EXPECT_NE(deep_read.reason().find("Nested deeper"), std::string::npos) << deep_read.reason();

    std::string ok = std::string(100, '[') + "1" + std::string(100, ']');
    EXPECT_EQ(write_json(parse_ok(ok)), ok);
}

// A text that ends inside a string, right after the lead byte of a UTF-8 sequence: the reader
// looks ahead for the sequence's other bytes and must not look past the text for them.
TEST(JsonRead, TextEndingInsideAUtf8SequenceIsRefusedWithoutReadingPastIt) {
    for (std::string tail : {"\xF0", "\xF0\x9F", "\xF0\x9F\x98", "\xE2", "\xE2\x82", "\xC3"}) {
        const std::string text = R"({"NoColor": "aaaaaaaaaaaaaaaaaaaaa)" + tail;
        // Exactly the text's bytes on the heap: the sanitizer build reports any read past them.
        auto bytes = std::make_unique<char[]>(text.size());
        std::memcpy(bytes.get(), text.data(), text.size());
        const auto read = parse_json(std::string_view(bytes.get(), text.size()));
        ASSERT_FALSE(read) << text;
        EXPECT_NE(read.reason().find("offset"), std::string::npos) << read.reason();
    }
}

// An escaped quote ends no string: the digits after it are text, not a number.
TEST(JsonRead, EscapedQuoteBeforeDigitsStaysInTheString) {
    const std::string text = R"({"a": "x\"12", "b": 3, "c": "\\", "d": 45, "e": "\"-7e2"})";
    const JsonValue v = parse_ok(text);
    ASSERT_EQ(v.object.size(), 5u);
    EXPECT_EQ(v.find("a")->string, "x\"12");
    EXPECT_EQ(v.find("b")->whole, 3);
    EXPECT_EQ(v.find("c")->string, "\\");
    EXPECT_EQ(v.find("d")->whole, 45);
    EXPECT_EQ(v.find("e")->string, "\"-7e2");
    EXPECT_EQ(write_json(v), text);
}

TEST(JsonWrite, QuoteEscapesEverythingOutsidePrintableAscii) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"plain ~ text / 0", R"("plain ~ text / 0")"},
        {"\"", R"("\"")"},
        {"\\", R"("\\")"},
        {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"\x01\x1f\x7f", R"("\u0001\u001f\u007f")"},
        {"\xC3\xA9", R"("\u00e9")"},      // é
        {"\xE2\x82\xAC", R"("\u20ac")"},  // €
        {"\xEF\xBF\xBF", R"("\uffff")"},
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},  // U+1F600
        {"\xF4\x8F\xBF\xBF", R"("\udbff\udfff")"},  // U+10FFFF
        {"D:\\Quiz\\data", R"("D:\\Quiz\\data")"},
        // Ill-formed UTF-8: one U+FFFD per maximal ill-formed part.
        {"\xFF", R"("\ufffd")"},
        {"a\xC3", R"("a\ufffd")"},
        {"\xE2\x82x", R"("\ufffdx")"},
        {"\xC0\xAF", R"("\ufffd\ufffd")"},                      // overlong
        {"\xED\xA0\x80", R"("\ufffd\ufffd\ufffd")"},            // encoded surrogate
        {"\xF4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
        {"\x80\xC3\xA9", R"("\ufffd\u00e9")"},
    };
    for (const auto& c : cases) EXPECT_EQ(json_quote(c.in), c.out) << c.in;
}

TEST(JsonWrite, QuotedTextReadsBackAsTheSameText) {
    const std::vector<std::string> texts = {"", "a\"b\\c", "\xC3\xA9\xF0\x9F\x98\x80",
                                            std::string("x\0\x1f\x7f", 4), "tab\there"};
    for (const auto& t : texts) EXPECT_EQ(parse_ok(json_quote(t)).string, t);
}

TEST(JsonWrite, ValuesBuiltInCode) {
    JsonValue obj;
    obj.kind = Kind::Object;
    JsonValue r;
    r.kind = Kind::Real;
    r.real = 25.0;
    JsonValue w;
    w.kind = Kind::Whole;
    w.whole = -25;
    JsonValue n;
    n.kind = Kind::Real;
    n.real = -INFINITY;
    obj.object = {{"r", r}, {"w", w}, {"\xC3\xA9", n}};
    EXPECT_EQ(write_json(obj), R"({"r": 25.0, "w": -25, "\u00e9": -Infinity})");
}

// The builders give each kind with its value, as written and as read back.
TEST(JsonWrite, BuiltValuesOfEveryKind) {
    JsonValue list = json_array();
    list.array = {json_bool(true), json_whole(std::int64_t{-9223372036854775807 - 1}),
                  json_whole(Whole("123456789012345678901234567890")), json_real(0.1),
                  json_string("a\"\x01")};
    JsonValue doc = json_object();
    doc.add("list", std::move(list));
    doc.add("none", JsonValue{});
    doc.add("empty", json_object());
    const std::string text = write_json(doc);
    EXPECT_EQ(text, R"({"list": [true, -9223372036854775808, 123456789012345678901234567890, 0.1, )"
                    R"("a\"\u0001"], "none": null, "empty": {}})");
    EXPECT_EQ(write_json(parse_ok(text)), text);
}

}  // namespace
}  // namespace numbrook
