// A short game played by the built program through a pipe.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>

#include "numbrook/records/default_data.hpp"
#include "process/process_support.hpp"
#include "support/doubles.hpp"

namespace numbrook::testing {
namespace {

TEST(Process, ShortGameWithAOneNumberRangeReachesTheProfile) {
    TempDir dir;
    dir.write("data/user_data.txt", "Ann\n0\nThailand\n255;255;255\n0;0;0\nkept line");
    std::string settings(default_setting_json());
    settings.replace(settings.find("1.5"), 3, "0");  // no pause after the last round
    dir.write("data/setting.json", settings);
    // Play; range typed as 4 and 04 (one number, but not the same text, so EXP is earned);
    // three rounds; all correct; Next Game, two pauses; back; exit and confirm.
    ProcessResult r = run_program(dir.path(), "s\n2\n4\n04\nq1 3\ns\n8\n8\n8\nn\n\n\nx\nx\n1\n");
    EXPECT_EQ(r.status, 0);
    for (const char* text : {"4 + 4 = ?? ", "Score         : 6/6 Perfect!!",
                             "Base Point     : 3 x 5 = 15", "Perfect Score  : +7", "Bye!\n"})
        EXPECT_NE(r.output.find(text), std::string::npos) << text << "\n" << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex("Total Gain     : \\+(\\d+)")));
    EXPECT_EQ(dir.read("data/user_data.txt"),
              "Ann\n" + m[1].str() + "\nThailand\n255;255;255\n0;0;0\nkept line");
}

// Sets (or, with nullopt, removes) an environment variable for the programs started
// meanwhile, and puts back what was there.
class EnvironmentVariable {
  public:
    EnvironmentVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~EnvironmentVariable() { set(old_); }

  private:
    void set(const std::optional<std::string>& value) {
        if (value)
            ::setenv(name_, value->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

// NO_COLOR set: a whole game, its results and the profile's coloured name are printed
// without one escape sequence, and the settings file is left as it was; empty, it counts as
// not set.
TEST(Process, NoColorInTheEnvironmentPrintsNoColour) {
    struct Case {
        std::optional<std::string> no_color;
        bool colours;
    };
    const Case cases[] = {{"1", false}, {std::nullopt, true}, {"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no_color.value_or("not set"));
        TempDir dir;
        dir.write("data/user_data.txt", test_profile);
        std::string settings(default_setting_json());
        settings.replace(settings.find("1.5"), 3, "0");  // no pause after the last round
        dir.write("data/setting.json", settings);
        const EnvironmentVariable env("NO_COLOR", c.no_color);
        const ProcessResult r =
            run_program(dir.path(), "s\n2\n4\n04\nq1 3\ns\n8\n8\n8\nn\n\n\nx\nx\n1\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.output.find("Score         : 6/6 Perfect!!"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find('\x1b') != std::string::npos, c.colours) << r.output;
        EXPECT_EQ(dir.read("data/setting.json"), settings);
    }
}

}  // namespace
}  // namespace numbrook::testing
