// The streaming readers of the country list.
#include "numbrook/records/country_list.hpp"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/country_lists.hpp"
#include "support/doubles.hpp"
#include "support/outcome.hpp"

namespace numbrook {
namespace {

using testing::code_of;
using testing::country_json;
using testing::name_of;
using testing::outcome;
using testing::TempDir;

// ---------------------------------------------------------------- the streaming readers

TEST(CountryStream, OnlyNamedElementObjectsCount) {
    TempDir dir;
    dir.write("list.json", R"([
        {"name": "A", "code": "a", "sub": {"name": "inner", "code": "in"}, "more": [{"name": "x"}]},
        5, "str", null, [{"name": "in array", "code": "ia"}],
        {"code": "b", "name": "B", "name": "B again", "code": "b again"},
        {"code": "only code"},
        {"name": 7, "code": "numeric name"},
        {"name": "C"},
        {"name": {"name": "nested as value"}, "code": "d"},
        {"name": "E", "code": ["e"], "x": "y"}
    ])");
    const std::string path = "list.json";
    DiskFiles files(dir.path());
    EXPECT_EQ(count_countries(files, path).value_or(0), 4u);

    auto all = read_country_rows(files, path, 0, 10);
    ASSERT_EQ(outcome(all), "ok");
    EXPECT_EQ(all->names, (std::vector<std::string>{"A", "B", "C", "E"}));
    EXPECT_EQ(all->codes, (std::vector<std::string>{"a", "b", "", ""}));

    auto middle = read_country_rows(files, path, 1, 2);
    ASSERT_EQ(outcome(middle), "ok");
    EXPECT_EQ(middle->names, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(middle->codes, (std::vector<std::string>{"b", ""}));

    auto beyond = read_country_rows(files, path, 4, 10);
    ASSERT_EQ(outcome(beyond), "ok");
    EXPECT_TRUE(beyond->names.empty());
    EXPECT_TRUE(beyond->codes.empty());
}

TEST(CountryStream, PagesOfALongListAcrossBufferBoundaries) {
    TempDir dir;
    dir.write("list.json", country_json(5000));
    const std::string path = "list.json";
    DiskFiles files(dir.path());
    EXPECT_EQ(count_countries(files, path).value_or(0), 5000u);
    for (std::uint64_t start : {0u, 10u, 1230u, 4990u, 4995u}) {
        SCOPED_TRACE(start);
        auto rows = read_country_rows(files, path, start, 10);
        ASSERT_EQ(outcome(rows), "ok");
        std::size_t want = std::min<std::uint64_t>(10, 5000 - start);
        ASSERT_EQ(rows->names.size(), want);
        for (std::size_t k = 0; k < want; ++k) {
            EXPECT_EQ(rows->names[k], name_of(static_cast<int>(start + k)));
            EXPECT_EQ(rows->codes[k], code_of(static_cast<int>(start + k)));
        }
    }
}

// What the readers must find, worked out on RapidJSON's document: every object element's
// first string "name" and first string "code" member; nothing when the text is no list.
struct Expected {
    std::vector<std::string> names, codes;
};
std::optional<Expected> reference(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsArray()) return std::nullopt;
    Expected e;
    for (const auto& element : doc.GetArray()) {
        if (!element.IsObject()) continue;
        const rapidjson::Value* name = nullptr;
        const rapidjson::Value* code = nullptr;
        for (const auto& m : element.GetObject()) {
            const std::string key(m.name.GetString(), m.name.GetStringLength());
            if (key == "name" && !name && m.value.IsString()) name = &m.value;
            if (key == "code" && !code && m.value.IsString()) code = &m.value;
        }
        if (!name) continue;
        e.names.emplace_back(name->GetString(), name->GetStringLength());
        e.codes.emplace_back(code ? std::string(code->GetString(), code->GetStringLength()) : "");
    }
    return e;
}

// Random lists in the shapes a hand-edited or hostile file may take: escapes of every kind,
// other keys and values, nested values, long strings across the read buffer's edges, and
// now and then a fault.
class ListMaker {
  public:
    explicit ListMaker(unsigned seed) : rng_(seed) {}

    std::string list() {
        std::string s = pick(8) ? "[" : " \n[";
        const int n = static_cast<int>(rng_() % 40);
        for (int i = 0; i < n; ++i) {
            if (i) s += pick(6) ? ", " : ",\r\n\t";
            s += pick(10) ? element() : value(2);
        }
        s += "]";
        if (!pick(20)) s += fault();
        return s;
    }

  private:
    bool pick(int one_in) { return rng_() % static_cast<unsigned>(one_in) != 0; }

    std::string element() {
        // A third of the elements in the shipped list's layout, now and then with a member
        // more after the code.
        if (rng_() % 3 == 0)
            return "{\"name\": " + string() + ", \"code\": " + string() +
                   (pick(4) ? "}" : ", \"x\": 1}");
        static const char* keys[] = {"name",       "code", "name",  "code", "x",
                                     "n\\u0061me", "nam",  "codes", "Name", "co\\\"de"};
        std::string s = "{";
        const int n = static_cast<int>(rng_() % 5);
        for (int i = 0; i < n; ++i) {
            if (i) s += ", ";
            s += "\"" + std::string(keys[rng_() % 10]) + "\": ";
            s += pick(4) ? string() : value(2);
        }
        return s + "}";
    }

    std::string string() {
        static const char* pieces[] = {
            "Land",    " ",       "\\\"",    "\\\\",     "\\/",  "\\b\\f",         "\\n\\r\\t",
            "\\u00e9", "\\u4E2D", "\\u0000", "\xc3\xa9", "\xff", "\\ud83d\\ude00", "1"};
        std::string s = "\"";
        const int n = static_cast<int>(rng_() % 6);
        // A surrogate pair (index 12) is rare.
        for (int i = 0; i < n; ++i) {
            const auto k = rng_() % 13;
            s += pieces[rng_() % 200 == 0 ? 12 : (k == 12 ? 13 : k)];
        }
        if (rng_() % 30 == 0) s += std::string(20000 + rng_() % 50000, 'y');
        return s + "\"";
    }

    std::string value(int depth) {
        static const char* scalars[] = {"0",    "-12",     "3.25",
                                        "true", "false",   "null",
                                        "1e3",  "-0.5E-2", "12345678901234567890",
                                        "1e400"};
        switch (rng_() % (depth > 0 ? 5 : 3)) {
            case 0:
                return string();
            case 1:
            case 2:
                // Exponents and long numbers (the last four) are rare, as above.
                return scalars[rng_() % 20 == 0 ? 6 + rng_() % 4 : rng_() % 6];
            case 3: {
                std::string s = "[";
                for (int i = 0, n = static_cast<int>(rng_() % 3); i < n; ++i)
                    s += (i ? ", " : "") + value(depth - 1);
                return s + "]";
            }
            default:
                return depth > 1 ? element() : "{}";
        }
    }

    std::string fault() {
        static const char* faults[] = {",", "]", " x", "\x01", "[", "\"", "{}", "\x00"};
        const unsigned k = rng_() % 8;
        return k == 7 ? std::string(1, '\0') + "]" : faults[k];
    }

    std::mt19937 rng_;
};

// The readers agree with the document reading, on every page, and fail exactly where it
// fails.
TEST(CountryStream, AgreesWithTheDocumentReadingOfRandomLists) {
    TempDir dir;
    DiskFiles files(dir.path());
    ListMaker maker(2024);
    int lists = 0, faults = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text = maker.list();
        // Some faults past the first element: the early-stopping passes never see them.
        if (round % 7 == 0 && text.size() > 2) text.insert(text.size() - 1, ", [,]");
        SCOPED_TRACE(text.substr(0, 300));
        dir.write("list.json", text);
        const std::optional<Expected> want = reference(text);
        const auto n = count_countries(files, "list.json");
        ASSERT_EQ(n.ok(), want.has_value()) << outcome(n);
        if (!want) {
            ++faults;
            EXPECT_TRUE(n.reason().starts_with("is not a valid country list (")) << n.reason();
            continue;
        }
        ++lists;
        ASSERT_EQ(*n, want->names.size());
        for (std::uint64_t start = 0; start <= *n; start += 3) {
            auto rows = read_country_rows(files, "list.json", start, 3);
            ASSERT_EQ(outcome(rows), "ok");
            const std::size_t end = std::min<std::size_t>(want->names.size(), start + 3);
            EXPECT_EQ(rows->names, std::vector<std::string>(want->names.begin() + start,
                                                            want->names.begin() + end));
            EXPECT_EQ(rows->codes, std::vector<std::string>(want->codes.begin() + start,
                                                            want->codes.begin() + end));
        }
    }
    EXPECT_GT(lists, 150);
    EXPECT_GT(faults, 20);
}

// Lists with little in them, and texts that are not quite lists: what a page of them gives.
TEST(CountryStream, SmallListsAndNearLists) {
    const struct {
        std::string text;
        std::string outcome;  // of the first page
        std::vector<std::string> names;
    } cases[] = {
        {R"([{"name": "A\u00e9\"", "code": "a"}, 3.5, null, [true]])", "ok", {"A\xc3\xa9\""}},
        {"[]", "ok", {}},
        {" [ ] \n", "ok", {}},
        {R"([{"name": "A"}, 1e5, "\ud83d\ude00"])", "ok", {"A"}},
        {R"([{"name": "A"},])",
         "failed: is not a valid country list (byte 15: Invalid value.)",
         {}},
        {R"([{"name": "A"}] x)",
         "failed: is not a valid country list (byte 16: The document root must not be followed "
         "by other values.)",
         {}},
        {R"({"name": "A"})", "failed: is not a valid country list (not a JSON array)", {}},
        {"[\"a\x01\"]",  // a raw control character
         "failed: is not a valid country list (byte 3: Invalid escape character in string.)",
         {}},
        {std::string("[]\0", 3), "ok", {}},  // a NUL byte ends the text for RapidJSON
        {"\xef\xbb\xbf[]", "failed: is not a valid country list (byte 0: Invalid value.)", {}},
        {"", "failed: is not a valid country list (byte 0: The document is empty.)", {}},
    };
    TempDir dir;
    DiskFiles files(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("list.json", c.text);
        const Result<CountryRows> rows = read_country_rows(files, "list.json", 0, 10);
        EXPECT_EQ(outcome(rows), c.outcome);
        if (rows) {
            EXPECT_EQ(rows->names, c.names);
        }
    }
}

}  // namespace
}  // namespace numbrook
