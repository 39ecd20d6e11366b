#include "numbrook/screens/game_options.hpp"

#include <string>
#include <vector>

#include "numbrook/game/playability.hpp"
#include "numbrook/screens/preset_slots.hpp"
#include "numbrook/text/split.hpp"

namespace numbrook {

namespace {

const char* const invalid_input = "[Error] Invalid Input";
const char* const no_operation =
    "[Error] You didn't insert operation. Please insert operation again.";

}  // namespace

const char* unplayable_message(Unplayable why) {
    switch (why) {
        case Unplayable::None:
        case Unplayable::NoOperation:
            break;
        case Unplayable::RoundsNotWhole:
            return "[Error] Round number is not a whole number.";
        case Unplayable::RoundsBelowOne:
            return "[Error] Round number must be at least 1.";
        case Unplayable::RangeNotWhole:
            return "[Error] The number range must be whole numbers.";
        case Unplayable::RangeReversed:
            return "[Error] The lower number is greater than the upper number.";
        case Unplayable::NoDivision:
            return "[Error] No division question fits this number range and the division "
                   "settings.";
        case Unplayable::NoBracket:
            return "[Error] No bracket question fits this number range.";
    }
    return no_operation;
}

namespace {

bool only_ascii_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void draw_menu(App& app) {
    Screen sc = app.screen();
    const GameConfig& c = app.config;
    auto mark = [&](const std::string& flag) { return operation_mark(flag, app.setting, app.pal); };
    sc.open_with_exit("Game Options");
    sc.line("(1) - Total Round  : [ " + config_text(c.noround) + " ]");
    sc.line("(2) - Number Range : [ " + config_text(c.ran_num1) + " - " + config_text(c.ran_num2) +
            " ]");
    sc.line("(3) - Mode :");
    sc.line("    [" + mark(c.add_key) + "] - Plus (+)");
    sc.line("    [" + mark(c.minus_key) + "] - Minus (-)");
    sc.line("    [" + mark(c.muti_key) + "] - Multiplication (x)");
    sc.line("    [" + mark(c.div_key) + "] - Divide (\u00f7)");
    sc.line();
    sc.line("(  ,  ) - Ranked Game (Coming Soon)");
    sc.line(std::string("(c , /) - Change Mode  [ ") + (c.mode == "1" ? "Bracket" : "Normal") +
            " ]");
    sc.line("(a , *) - Save Slot");
    sc.line("(s , +) - Start");
    sc.line(RULE);
}

// "1": the round count, asked until a count above 0 or "x".
void ask_rounds(App& app) {
    Screen sc = app.screen();
    const std::string old = config_text(app.config.noround);
    for (;;) {
        sc.line();
        std::string typed = sc.ask("Insert round number (" + old + ") : ");
        if (typed == "x") return;
        if (only_ascii_digits(typed)) {
            if (typed.find_first_not_of('0') != std::string::npos) {
                app.config.noround = typed;
                return;
            }
            sc.line("[Error] You insert number equal 0. Please insert number again.");
        } else {
            sc.line("[Error] You insert letter or number below 0. Please insert number again.");
        }
    }
}

// "2": both bounds, asked until two whole numbers or "x" at either prompt.
void ask_range(App& app) {
    Screen sc = app.screen();
    const std::string old_lower = config_text(app.config.ran_num1);
    const std::string old_upper = config_text(app.config.ran_num2);
    for (;;) {
        sc.line();
        std::string lower = sc.ask("Insert number from (" + old_lower + ") : ");
        if (lower == "x") return;
        std::string upper = sc.ask("Insert number to   (" + old_upper + ") : ");
        if (upper == "x") return;
        if (parse_whole(lower) && parse_whole(upper)) {
            app.config.ran_num1 = lower;
            app.config.ran_num2 = upper;
            return;
        }
        sc.line("[Error] Please insert number again.");
    }
}

// "3": the four flags, each stored as typed, asked until one of them is "1".
void ask_operations(App& app) {
    Screen sc = app.screen();
    GameConfig& c = app.config;
    for (;;) {
        sc.line();
        c.add_key = sc.ask("Do you want add (+) ( Yes 1 | No 0 ) : ");
        c.minus_key = sc.ask("Do you want sub (-) ( Yes 1 | No 0 ) : ");
        c.muti_key = sc.ask("Do you want mul (x) ( Yes 1 | No 0 ) : ");
        c.div_key = sc.ask("Do you want div (\u00f7) ( Yes 1 | No 0 ) : ");
        if (any_operation(c)) return;
        sc.line(no_operation);
    }
}

// "c" or "/": Normal or Bracket, until a choice or Back.
void mode_selection(App& app) {
    Screen sc = app.screen();
    const bool normal = app.config.mode == "0";
    const std::string lime_on = col(app.setting, "/", app.pal.col_lime);
    const std::string red_off = col(app.setting, "x", app.pal.col_red);
    const std::string mark1 = normal ? lime_on : red_off;
    const std::string mark2 = normal ? red_off : lime_on;
    for (;;) {
        sc.open("Mode Selection");
        sc.line("(1) - [" + mark1 + "] | Normal");
        sc.line("(2) - [" + mark2 + "] | Bracket");
        sc.line("(-)");
        sc.line("(-)");
        sc.line("(-)");
        sc.line();
        sc.line("(x ,--) - Back");
        sc.line(RULE);
        std::string cmd = sc.command();
        if (cmd == "1") {
            app.config.mode = std::string("0");
            return;
        }
        if (cmd == "2") {
            app.config.mode = std::string("1");
            return;
        }
        if (cmd == "x" || cmd == "--") return;
        sc.line(invalid_input);
    }
}

// "q1 N", "q2 A B", "q3 a b c d": quick changes of the round count, range and flags.
void shortcut(App& app, const std::string& cmd) {
    Screen sc = app.screen();
    GameConfig& c = app.config;
    const auto p = split_spaces(cmd);
    if (p[0] == "q1") {
        auto n = p.size() > 1 ? parse_whole(p[1]) : std::nullopt;
        if (!n) {
            sc.line(invalid_input);
            return;
        }
        c.noround = *n;
    } else if (p[0] == "q2") {
        auto lower = p.size() > 1 ? parse_whole(p[1]) : std::nullopt;
        if (!lower) {
            sc.line(invalid_input);
            return;
        }
        c.ran_num1 = *lower;
        auto upper = p.size() > 2 ? parse_whole(p[2]) : std::nullopt;
        if (!upper) {
            sc.line(invalid_input);
            return;
        }
        c.ran_num2 = *upper;
    } else if (p[0] == "q3") {
        // The pieces are tested up to the first "1"; a missing piece before it refuses all.
        bool found = false;
        for (std::size_t i = 1; i <= 4 && !found; ++i) {
            if (i >= p.size()) {
                sc.line(invalid_input);
                return;
            }
            found = p[i] == "1";
        }
        if (!found) {
            sc.line(invalid_input);
            return;
        }
        std::string* flags[] = {&c.add_key, &c.minus_key, &c.muti_key, &c.div_key};
        for (std::size_t i = 1; i <= 4; ++i) {
            if (i >= p.size()) {
                sc.line(invalid_input);
                return;
            }
            *flags[i - 1] = p[i];
        }
    } else {
        sc.line(invalid_input);
    }
}

}  // namespace

OptionsChoice game_options_menu(App& app) {
    Screen sc = app.screen();
    for (;;) {
        draw_menu(app);
        const std::string cmd = sc.command();
        if (cmd == "1") {
            ask_rounds(app);
        } else if (cmd == "2") {
            ask_range(app);
        } else if (cmd == "3") {
            ask_operations(app);
        } else if (cmd == "r" || cmd == "10") {
            return OptionsChoice::Redraw;
        } else if (cmd == "c" || cmd == "/") {
            mode_selection(app);
        } else if (cmd == "a" || cmd == "*") {
            preset_slots_screen(app);
        } else if (cmd == "s" || cmd == "+") {
            // Round counts below 1, an empty range and ranges no question can be drawn
            // from are refused here, so a game always has rounds and questions.
            const Unplayable why = check_playable(app.config, division_rules(app.setting));
            if (why != Unplayable::None) {
                sc.line(unplayable_message(why));
                continue;
            }
            return OptionsChoice::Start;
        } else if (cmd == "x" || cmd == "-") {
            return OptionsChoice::Back;
        } else if (!cmd.empty() && cmd[0] == 'q') {
            shortcut(app, cmd);
        } else {
            sc.line(invalid_input);
        }
    }
}

}  // namespace numbrook
