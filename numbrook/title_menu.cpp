/*
 * Runs one round of the title menu: draw, read a command, act on it and tell the caller what comes
 * next. title_menu does not loop, so the caller calls it again on Again; confirm_exit does loop,
 * until it gets an answer it knows.
 */
#include "numbrook/title_menu.hpp"

#include <cctype>

namespace numbrook {

namespace {

void draw_title(App& app) {
    Screen s = app.screen();
    // The player is dereferenced without a check, so app.player must be set before the title is
    // drawn.
    const Player& p = *app.player;
    s.line();
    s.line("Numbrook");
    s.line(RULE);
    s.line("(s , +) - Play");
    s.line("(c ,++) - Account | " + p.show_name(app.setting) + "  " +
           p.show_exp("lvl_col", app.setting, app.pal));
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

// Screens that later versions open from the title menu.
void not_yet(App& app, std::string_view what) {
    app.screen().line("[Info] " + std::string(what) + " is coming in a later version.");
}

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold
    // for bytes above 0x7F, hence the cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool confirm_exit(App& app) {
    Screen s = app.screen();
    for (;;) {
        s.line();
        s.line("Confirmation");
        s.line(RULE);
        s.line("        Are you sure want to quit?");
        s.line(std::string(14, ' ') + s.col("Yes 1", app.pal.col_lime) + " | " +
               s.col("No 0", app.pal.col_red) + " ");
        s.line(RULE);
        std::string answer = s.command();
        std::string low = lower(answer);
        // Only the letters y and n are matched in either case; "x", the title menu's own exit key,
        // is compared as typed.
        if (low == "y" || answer == "1" || answer == "x") return true;
        if (low == "n" || answer == "0") return false;
        s.line("[Error] Invalid Input");
    }
}

TitleResult title_menu(App& app) {
    draw_title(app);
    Screen s = app.screen();
    std::string cmd = s.command();
    if (cmd == "s" || cmd == "+") return TitleResult::Play;
    if (cmd == "c" || cmd == "++") {
        not_yet(app, "Account");
    } else if (cmd == "o" || cmd == "/") {
        not_yet(app, "Options");
    } else if (cmd == "u" || cmd == "//") {
        not_yet(app, "Check for Update");
    } else if (cmd == "a" || cmd == "*") {
        not_yet(app, "About");
    } else if (cmd == "x" || cmd == "-") {
        // Unless ConfirmExit equals true, the first test decides and no question is shown. A "no"
        // leaves this block without a message and returns Again.
        if (!app.setting.equals_true("ConfirmExit") || confirm_exit(app)) {
            s.line("Bye!");
            return TitleResult::Exit;
        }
    } else {
        s.line("[Error] Invalid Input");
    }
    return TitleResult::Again;
}

}  // namespace numbrook
