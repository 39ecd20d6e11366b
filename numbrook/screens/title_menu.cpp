/*
 * Runs the title menu and the exit confirmation, which work alike: a handler stores the answer in
 * a local variable and returns MenuStep::Leave, and the function returns that variable once
 * run_menu ends. The other screens are opened from inside the handlers, so only Play and Exit
 * reach the caller.
 */
#include "numbrook/screens/title_menu.hpp"

#include "numbrook/game/version.hpp"
#include "numbrook/screens/about.hpp"
#include "numbrook/screens/account.hpp"
#include "numbrook/screens/options_editor.hpp"
#include "numbrook/screens/update_check.hpp"
#include "numbrook/ui/menu.hpp"
#include "numbrook/ui/player_view.hpp"

namespace numbrook {

bool confirm_exit(App& app) {
    Screen s = app.screen();
    // Starts as no, so only a yes key can lead to quitting.
    bool yes = false;
    auto answer = [&yes](bool a) {
        yes = a;
        return MenuStep::Leave;
    };
    run_menu(s, [&] {
        Menu m("Confirmation");
        m.line("        Are you sure want to quit?");
        m.line(std::string(14, ' ') + s.col("Yes 1", app.pal.col_lime) + " | " +
               s.col("No 0", app.pal.col_red) + " ");
        // "y" and "n" in either case; "x" (lower case only) also quits.
        m.keys({"y", "Y", "1", "x"}, [&] { return answer(true); });
        m.keys({"n", "N", "0"}, [&] { return answer(false); });
        return m;
    });
    return yes;
}

TitleChoice title_menu(App& app) {
    Screen s = app.screen();
    // Each handler that leaves sets choice through leave first, so this starting value decides
    // nothing.
    TitleChoice choice = TitleChoice::Play;
    auto leave = [&choice](TitleChoice c) {
        choice = c;
        return MenuStep::Leave;
    };
    run_menu(s, [&] {
        // Read inside the builder, so each newly built menu shows the current player. app.player
        // must be set before this menu runs.
        const Player& p = *app.player;
        Menu m("Numbrook");
        m.item({"s", "+"}, "Play", [&] { return leave(TitleChoice::Play); });
        m.item(
            {"c", "++"},
            "Account | " + show_name(p, app.setting) + "  " + level_label(p, app.setting, app.pal),
            [&] { account_screen(app); });
        m.line();
        m.item({"o", "/"}, "Options", [&] { options_editor(app); });
        m.item({"u", "//"}, "Check for Update", [&] { update_check_screen(app); });
        m.item({"a", "*"}, "About", [&] { about_screen(app); });
        m.line();
        m.item({"x", "-"}, "Exit", [&] {
            // With ConfirmExit off, && skips the confirmation screen. A no returns before the
            // farewell is printed and leaves choice as it was.
            if (app.setting.equals_true(SettingKey::ConfirmExit) && !confirm_exit(app))
                return MenuStep::Stay;
            s.line("Bye!");
            return leave(TitleChoice::Exit);
        });
        m.line();
        m.line(std::string("V.") + VERSION + " " + stage);
        return m;
    });
    return choice;
}

}  // namespace numbrook
