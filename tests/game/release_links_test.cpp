// The release archive's addresses, and the repository laid out as that archive.
#include "numbrook/game/release_links.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "numbrook/game/version.hpp"

namespace numbrook {
namespace {

// Binary mode keeps the line endings as stored. A file that cannot be opened gives an empty
// string, which then fails the comparisons below.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReleaseLinks, AddressesUnderTheArchive) {
    const ReleaseLinks links{"https://example.org/numbrook", "", ""};
    EXPECT_EQ(version_address(links),
              "https://example.org/numbrook/main/current_official_version.txt");
    EXPECT_EQ(change_log_address(links), "https://example.org/numbrook/main/doc/change_log.txt");
}

TEST(ReleaseLinks, HostsUnderInvalidAreNotConfigured) {
    struct Case {
        std::string address;
        bool configured;
    };
    // The host is judged by its last label, whatever its case, and apart from user name, port and
    // a trailing dot. "notinvalid" is a different label, and text in the path or query does not
    // count.
    const Case cases[] = {
        {"https://numbrook.invalid/archive", false},
        {"https://NUMBROOK.Invalid", false},
        {"https://a.b.invalid.:8443/x", false},
        {"https://user@numbrook.invalid/x", false},
        {"https://invalid/x", false},
        {"https://example.org/numbrook", true},
        {"https://example.org/x.invalid", true},  // only the host counts
        {"https://notinvalid/x", true},
        {"https://invalid.example.org", true},
        {"https://example.org?q=.invalid", true},
    };
    for (const Case& c : cases) EXPECT_EQ(address_configured(c.address), c.configured) << c.address;
}

TEST(ReleaseLinks, BuiltInArchiveIsHttps) {
    // Searching backwards from position 0 can match only at the very start.
    EXPECT_EQ(built_in_links().archive.rfind("https://", 0), 0u) << built_in_links().archive;
}

TEST(ReleaseLinks, RepositoryServesAsTheArchive) {
    const std::string root = NUMBROOK_SOURCE_DIR;
    // Compared exactly, with one newline at the end, so a new VERSION needs this file changed with
    // it and an entry in the change log.
    EXPECT_EQ(read_file(root + "/current_official_version.txt"), std::string(VERSION) + "\n");
    const std::string log = read_file(root + "/doc/change_log.txt");
    EXPECT_NE(log.find(VERSION), std::string::npos);
}

}  // namespace
}  // namespace numbrook
