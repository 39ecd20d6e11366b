// The About screen, with and without the developer-mode runtime line.
#include "numbrook/screens/about.hpp"

#include <gtest/gtest.h>

#include "numbrook/game/version.hpp"
#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook::testing {
namespace {

const ReleaseLinks links{"https://releases.example.org/numbrook", "https://example.org/download",
                         "https://example.org/numbrook"};

struct About : ScreenHarness {
    explicit About(bool colour, bool dev_mode) : ScreenHarness(colour) {
        app.links = links;
        set(SettingKey::DevMode, dev_mode);
    }
    std::string show() {
        console.feed({""});
        about_screen(app);
        return console.take();
    }
};

std::string about(const std::string& date, const std::vector<std::string>& runtime,
                  const std::string& page) {
    std::string s =
        lines({"", "About", RULE, "Numbrook" + std::string(24, ' ') + date, "V.0.4.23 Alpha"});
    for (const std::string& l : runtime) s += l + "\n";
    return s + lines({"", "Numbrook is a Command Line Interface game,",
                      "The game will generate math questions for you to answer.", "",
                      "Link to Project Page", page, RULE, "Press enter key to exit. "});
}

// The runtime's name cut in two, the shorter half first.
std::pair<std::string, std::string> runtime_halves() {
    if (runtime_name() == "GCC") return {"G", "CC"};
    return {"Cl", "ang"};
}

TEST(AboutScreen, WithoutDeveloperMode) {
    About h(false, false);
    EXPECT_TRANSCRIPT(about("05 Mar 2023", {}, "https://example.org/numbrook"), h.show());
}

TEST(AboutScreen, DeveloperModeAddsTheRuntimeLine) {
    About plain(false, true);
    EXPECT_TRANSCRIPT(about("05 Mar 2023", {runtime_name() + " V." + runtime_version()},
                            "https://example.org/numbrook"),
                      plain.show());

    About coloured(true, true);
    const auto [first, second] = runtime_halves();
    EXPECT_TRANSCRIPT(about(fg256("8", "05 Mar 2023"),
                            {fg256("33", first) + fg256("226", second) + " V." + runtime_version()},
                            fg256("33", "https://example.org/numbrook")),
                      coloured.show());
}

}  // namespace
}  // namespace numbrook::testing
