// The streaming readers of the country list.
#include "numbrook/records/country_list.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"

namespace numbrook {
namespace {

using testing::TempDir;

std::string three(int i) {
    std::string s = std::to_string(i);
    return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}
std::string name_of(int i) {
    return std::string("Country ").append(three(i));
}
std::string code_of(int i) {
    return std::string("C").append(three(i));
}

// A list of n countries; every third element gives its code before its name.
std::string country_json(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        if (i % 3 == 2)
            s += "{\"code\": \"" + code_of(i) + "\", \"name\": \"" + name_of(i) + "\"}";
        else
            s += "{\"name\": \"" + name_of(i) + "\", \"code\": \"" + code_of(i) + "\"}";
    }
    return s + "]";
}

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
    std::string err;
    EXPECT_EQ(count_countries(files, path, &err), 4u) << err;

    auto all = read_country_rows(files, path, 0, 10, &err);
    ASSERT_TRUE(all) << err;
    EXPECT_EQ(all->names, (std::vector<std::string>{"A", "B", "C", "E"}));
    EXPECT_EQ(all->codes, (std::vector<std::string>{"a", "b", "", ""}));

    auto middle = read_country_rows(files, path, 1, 2, &err);
    ASSERT_TRUE(middle) << err;
    EXPECT_EQ(middle->names, (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(middle->codes, (std::vector<std::string>{"b", ""}));

    auto beyond = read_country_rows(files, path, 4, 10, &err);
    ASSERT_TRUE(beyond) << err;
    EXPECT_TRUE(beyond->names.empty());
    EXPECT_TRUE(beyond->codes.empty());
}

TEST(CountryStream, PagesOfALongListAcrossBufferBoundaries) {
    TempDir dir;
    dir.write("list.json", country_json(5000));
    const std::string path = "list.json";
    DiskFiles files(dir.path());
    std::string err;
    EXPECT_EQ(count_countries(files, path, &err), 5000u);
    for (std::uint64_t start : {0u, 10u, 1230u, 4990u, 4995u}) {
        SCOPED_TRACE(start);
        auto rows = read_country_rows(files, path, start, 10, &err);
        ASSERT_TRUE(rows) << err;
        std::size_t want = std::min<std::uint64_t>(10, 5000 - start);
        ASSERT_EQ(rows->names.size(), want);
        for (std::size_t k = 0; k < want; ++k) {
            EXPECT_EQ(rows->names[k], name_of(static_cast<int>(start + k)));
            EXPECT_EQ(rows->codes[k], code_of(static_cast<int>(start + k)));
        }
    }
}

}  // namespace
}  // namespace numbrook
