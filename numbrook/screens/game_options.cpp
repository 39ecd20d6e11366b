/*
 * Runs the menu where a game is set up. Its items write straight into app.config, either through
 * prompts that repeat until the answer fits or through one-line shortcuts beginning with "q".
 * These inputs are checked for little more than their form; whether the values together make a
 * playable game is decided at Start by check_playable, and unplayable_message turns a refusal into
 * its line. An action that ends the main menu first notes in a local variable which way it was
 * left, and that value is returned.
 */
#include "numbrook/screens/game_options.hpp"

#include <string>
#include <vector>

#include "numbrook/game/playability.hpp"
#include "numbrook/screens/preset_slots.hpp"
#include "numbrook/text/split.hpp"
#include "numbrook/ui/menu.hpp"

namespace numbrook {

namespace {

const char* const no_operation =
    "[Error] You didn't insert operation. Please insert operation again.";

}  // namespace

// Returns string literals, so the caller frees nothing. None and NoOperation both leave the switch
// for the text after it; the Start action deals with None before calling, so a playable game does
// not get that text. With no default label, a compiler can warn when Unplayable gains a value
// without a case here.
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

// An empty string gives false, and so does a sign, a space or a decimal point: "12" passes, "-5"
// and "1.5" do not.
bool only_ascii_digits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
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
            // The text is all digits by now, so one character other than '0' proves a count above
            // 0: "010" passes and is stored as typed, "000" is refused. Testing characters instead
            // of converting means a long number cannot overflow.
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
        // Both bounds are held back until both have parsed, so "x" at the second prompt leaves the
        // old range whole. Their order is not compared here: 9 to 3 is stored, and is a matter for
        // the check at Start.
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
        // Answers go into the configuration one by one, and "x" is no way out here: it is stored
        // like any other answer, and the loop ends only once any_operation accepts the four.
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
    // Read once, before the menu: each choice leaves it, so the marks cannot go stale while it is
    // open. A mode other than "0" is marked as Bracket.
    const bool normal = app.config.mode == "0";
    const std::string lime_on = col(app.setting, "/", app.pal.col_lime);
    const std::string red_off = col(app.setting, "x", app.pal.col_red);
    auto choose = [&app](const char* mode) {
        app.config.mode = std::string(mode);
        return MenuStep::Leave;
    };
    run_menu(sc, [&] {
        Menu m("Mode Selection");
        m.item({"1"}, "[" + (normal ? lime_on : red_off) + "] | Normal",
               [&] { return choose("0"); });
        m.item({"2"}, "[" + (normal ? red_off : lime_on) + "] | Bracket",
               [&] { return choose("1"); });
        m.line("(-)");
        m.line("(-)");
        m.line("(-)");
        m.line();
        m.item({"x", "--"}, "Back", [] { return MenuStep::Leave; });
        return m;
    });
}

// "q1 N", "q2 A B", "q3 a b c d": quick changes of the round count, range and flags.
void shortcut(App& app, const std::string& cmd) {
    Screen sc = app.screen();
    GameConfig& c = app.config;
    // The caller passes only commands that begin with 'q', so there is a first piece to compare.
    // The values start at p[1].
    const auto p = split_spaces(cmd);
    if (p[0] == "q1") {
        auto n = p.size() > 1 ? parse_whole(p[1]) : std::nullopt;
        if (!n) {
            sc.line(invalid_input);
            return;
        }
        // Only a whole number is required, so "q1 0" is stored although the "1" prompt refuses 0.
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
        // For "q3 0 0 1 0" the search stops at i = 3, and the later loop stores all four pieces,
        // leaving just multiplication on. "q3 0 0 0 0" runs to the end without a "1" and is
        // refused before a flag is touched.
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
    OptionsChoice choice = OptionsChoice::Back;
    auto leave = [&choice](OptionsChoice c) {
        choice = c;
        return MenuStep::Leave;
    };
    // The menu is built inside the lambda, so its labels show app.config as it stands at each
    // call. choice outlives run_menu, which lets the actions set it by reference.
    run_menu(sc, [&] {
        const GameConfig& c = app.config;
        auto mark = [&](const std::string& flag) {
            return operation_mark(flag, app.setting, app.pal);
        };
        Menu m("Game Options", true);
        m.item({"1"}, "Total Round  : [ " + config_text(c.noround) + " ]",
               [&] { ask_rounds(app); });
        m.item(
            {"2"},
            "Number Range : [ " + config_text(c.ran_num1) + " - " + config_text(c.ran_num2) + " ]",
            [&] { ask_range(app); });
        m.item({"3"}, "Mode :", [&] { ask_operations(app); });
        m.line("    [" + mark(c.add_key) + "] - Plus (+)");
        m.line("    [" + mark(c.minus_key) + "] - Minus (-)");
        m.line("    [" + mark(c.muti_key) + "] - Multiplication (x)");
        m.line("    [" + mark(c.div_key) + "] - Divide (\u00f7)");
        m.line();
        m.line("(  ,  ) - Ranked Game (Coming Soon)");
        m.item({"c", "/"},
               std::string("Change Mode  [ ") + (c.bracket_mode() ? "Bracket" : "Normal") + " ]",
               [&] { mode_selection(app); });
        m.item({"a", "*"}, "Save Slot", [&] { preset_slots_screen(app); });
        m.item({"s", "+"}, "Start", [&] {
            // Round counts below 1, an empty range and ranges no question can be drawn
            // from are refused here, so a game always has rounds and questions.
            const Unplayable why = check_playable(app.config, division_rules(app.setting));
            if (why == Unplayable::None) return leave(OptionsChoice::Start);
            sc.line(unplayable_message(why));
            return MenuStep::Stay;
        });
        m.keys({"r", "10"}, [&] { return leave(OptionsChoice::Redraw); });
        m.keys({"x", "-"}, [&] { return leave(OptionsChoice::Back); });
        // "q1 N", "q2 A B", "q3 a b c d": the shortcuts.
        m.otherwise([&](const std::string& cmd) -> std::optional<MenuStep> {
            // std::nullopt reports the command as not taken. Whatever starts with 'q' is taken, so
            // "quit" ends in the shortcut's invalid-input line.
            if (cmd.empty() || cmd[0] != 'q') return std::nullopt;
            shortcut(app, cmd);
            return MenuStep::Stay;
        });
        return m;
    });
    return choice;
}

}  // namespace numbrook
