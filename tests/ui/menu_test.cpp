// The menu runner: one table draws the menu and answers its commands.
#include "numbrook/ui/menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/doubles.hpp"
#include "support/transcript.hpp"

namespace numbrook {
namespace {

using testing::lines;
using testing::ScriptedConsole;

struct MenuFixture : ::testing::Test {
    ScriptedConsole console;
    Settings setting = default_settings("/tmp");
    Palette pal = change_col(setting);
    Screen screen{console, setting, pal};

    MenuFixture() {
        setting.set(SettingKey::NoColor, true);
        console.echo = true;
    }
};

TEST(MenuKeys, OneKeyOrTwoWithTheSecondInTwoColumns) {
    EXPECT_EQ(menu_keys({"1"}), "(1)");
    EXPECT_EQ(menu_keys({"s", "+"}), "(s , +)");
    EXPECT_EQ(menu_keys({"c", "++"}), "(c ,++)");
    EXPECT_EQ(menu_keys({"x", "--"}), "(x ,--)");
}

// Items, lines and hidden keys; the counter shows that the menu is built anew at each drawing
// and that an action without a step stays.
TEST_F(MenuFixture, DrawsTheTableAndAnswersFromIt) {
    int count = 0;
    std::vector<std::string> taken;
    console.feed({"+", "S", " s", "q7", "z", "x"});
    run_menu(screen, [&] {
        Menu m("Counter", true);
        m.item({"s", "+"}, "Add one", [&] { ++count; });
        m.line();
        m.line("Count : " + std::to_string(count));
        m.keys({"x", "-"}, [] { return MenuStep::Leave; });
        m.otherwise([&](const std::string& cmd) -> std::optional<MenuStep> {
            if (cmd.empty() || cmd[0] != 'q') return std::nullopt;
            taken.push_back(cmd);
            return MenuStep::Stay;
        });
        m.refusal(invaild_input);
        return m;
    });
    const std::string screen_of = "Counter" + std::string(31, ' ') + "(x,-)";
    auto menu = [&](int n) {
        return lines({"", screen_of, std::string(RULE), "(s , +) - Add one", "",
                      "Count : " + std::to_string(n), std::string(RULE)});
    };
    EXPECT_TRANSCRIPT(menu(0) + ">> +\n" + menu(1) + ">> S\n[Error] Invaild Input\n" + menu(1) +
                          ">>  s\n[Error] Invaild Input\n" + menu(1) + ">> q7\n" + menu(1) +
                          ">> z\n[Error] Invaild Input\n" + menu(1) + ">> x\n",
                      console.output);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(taken, std::vector<std::string>{"q7"});
}

TEST_F(MenuFixture, EndOfInputEndsTheMenu) {
    Menu m("Plain");
    m.item({"1"}, "One", [] {});
    EXPECT_THROW(run_menu(screen, [&] { return m; }), EndOfInput);
    EXPECT_TRANSCRIPT(
        lines({"", "Plain", std::string(RULE), "(1) - One", std::string(RULE)}) + ">> ",
        console.output);
}

}  // namespace
}  // namespace numbrook
