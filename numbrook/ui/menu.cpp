/*
 * Draws a menu's rows and finds the action for a typed command from those same rows. run_menu
 * repeats build, draw and answer until a step is Leave.
 */
#include "numbrook/ui/menu.hpp"

#include <algorithm>

namespace numbrook {

std::string menu_keys(const std::vector<std::string>& keys) {
    std::string s = "(";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) {
            s += " ,";
            // Pads on the left to two columns: "s" and "+" give "(s , +)".
            if (keys[i].size() < 2) s.append(2 - keys[i].size(), ' ');
        }
        s += keys[i];
    }
    s += ')';
    return s;
}

void Menu::draw(Screen& sc) const {
    if (with_exit_)
        sc.open_with_exit(title_);
    else
        sc.open(title_);
    for (const Row& row : rows_) {
        if (!row.shown) continue;
        if (row.keys.empty())
            sc.line(row.text);
        else
            sc.line(menu_keys(row.keys) + " - " + row.text);
    }
    sc.line(RULE);
}

MenuStep Menu::answer(Screen& sc, const std::string& command) const {
    // Rows are tried in the order they were added, undrawn ones too, so the first match wins when
    // two rows share a key.
    for (const Row& row : rows_)
        if (row.action && std::find(row.keys.begin(), row.keys.end(), command) != row.keys.end())
            return row.action();
    if (otherwise_)
        if (std::optional<MenuStep> step = otherwise_(command)) return *step;
    sc.line(refusal_);
    return MenuStep::Stay;
}

void run_menu(Screen& sc, const std::function<Menu()>& make) {
    for (;;) {
        const Menu menu = make();
        menu.draw(sc);
        if (menu.answer(sc, sc.command()) == MenuStep::Leave) return;
    }
}

}  // namespace numbrook
