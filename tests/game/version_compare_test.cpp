// Whether a fetched version text counts as newer than the running one.
#include "numbrook/game/version_compare.hpp"

#include <gtest/gtest.h>

#include <string>

namespace numbrook {
namespace {

TEST(StrVersionComp, Table) {
    struct Case {
        std::string old_version, new_version;
        bool newer;
    };
    const Case cases[] = {
        {"0.4.23", "0.4.24", true},
        {"0.4.23", "0.4.23", false},
        {"0.4.23", "0.3.30", false},  // the second component decides
        {"0.4.23", "0.5.0", true},
        {"0.4.23", "1.0.0", true},
        {"0.4.23", "0.4.23.1", true},  // the local version has no fourth component
        {"0.4.23", "0.4", false},      // equal as far as the remote goes
        {"0.4.23", "0.4.x", true},     // does not read as a whole number
        {"0.4.23", "0.4.22", false},
        {"0.4.23", "0.5", true},
        {"0.4.23", "0.4.023", false},  // leading zeros read
        {"0.4.23", "0.4.100000000000000000000000000", true},
        {"0.4.23", " 0 . 5 . 0 ", true},  // blanks around components are ignored
        {"0.4.23", "0.4.23\r", false},    // so is a carriage return
        {"0.4.23", "+0.+4.+24", true},    // signs
        {"0.4.23", "-1.9.9", false},
        {"0.4.23", "", true},  // an empty component does not read
        {"0.4.23", "0..23", true},
        {"0.4.23", "0.4.", true},
        {"0.4", "0.4.0", true},  // versions of different lengths
        {"0.4.23.5", "0.4.23", false},
        {"0.4.23.5", "0.4.23.5.0", true},
        {"1", "0.9.9", false},
        {"0.x.1", "0.4.0", true},  // the local component does not read either
        {"", "0", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(str_version_comp(c.old_version, c.new_version), c.newer)
            << c.old_version << " vs " << c.new_version;
}

}  // namespace
}  // namespace numbrook
