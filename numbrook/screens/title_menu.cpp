#include "numbrook/screens/title_menu.hpp"

#include <cctype>

#include "numbrook/game/version.hpp"
#include "numbrook/screens/about.hpp"
#include "numbrook/screens/account.hpp"
#include "numbrook/screens/options_editor.hpp"
#include "numbrook/screens/update_check.hpp"
#include "numbrook/ui/player_view.hpp"

namespace numbrook {

namespace {

void draw_title(App& app) {
    Screen s = app.screen();
    const Player& p = *app.player;
    s.open("Numbrook");
    s.line("(s , +) - Play");
    s.line("(c ,++) - Account | " + show_name(p, app.setting) + "  " +
           level_label(p, app.setting, app.pal));
    s.line();
    s.line("(o , /) - Options");
    s.line("(u ,//) - Check for Update");
    s.line("(a , *) - About");
    s.line();
    s.line("(x , -) - Exit");
    s.line();
    s.line(std::string("V.") + VERSION + " " + stage);
    s.line(RULE);
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool confirm_exit(App& app) {
    Screen s = app.screen();
    for (;;) {
        s.open("Confirmation");
        s.line("        Are you sure want to quit?");
        s.line(std::string(14, ' ') + s.col("Yes 1", app.pal.col_lime) + " | " +
               s.col("No 0", app.pal.col_red) + " ");
        s.line(RULE);
        const std::string answer = s.command();
        const std::string low = lower(answer);
        if (low == "y" || answer == "1" || answer == "x") return true;
        if (low == "n" || answer == "0") return false;
        s.line("[Error] Invalid Input");
    }
}

TitleChoice title_menu(App& app) {
    draw_title(app);
    Screen s = app.screen();
    const std::string cmd = s.command();
    if (cmd == "s" || cmd == "+") return TitleChoice::Play;
    if (cmd == "c" || cmd == "++") {
        account_screen(app);
    } else if (cmd == "o" || cmd == "/") {
        options_editor(app);
    } else if (cmd == "u" || cmd == "//") {
        update_check_screen(app);
    } else if (cmd == "a" || cmd == "*") {
        about_screen(app);
    } else if (cmd == "x" || cmd == "-") {
        if (!app.setting.equals_true(SettingKey::ConfirmExit) || confirm_exit(app)) {
            s.line("Bye!");
            return TitleChoice::Exit;
        }
    } else {
        s.line("[Error] Invalid Input");
    }
    return TitleChoice::Stay;
}

}  // namespace numbrook
