// Menus drawn and answered from one table: each item's line shows the commands that choose it,
// and the same table answers a typed command, so what is drawn and what is accepted agree.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "numbrook/ui/screen.hpp"

namespace numbrook {

// What a menu does after an action: draws itself again, or ends.
enum class MenuStep { Stay, Leave };

class Menu {
  public:
    using Action = std::function<MenuStep()>;
    // An action for a command that no key matches: the step, or nullopt when it does not
    // take the command either.
    using Otherwise = std::function<std::optional<MenuStep>(const std::string& command)>;

    // The top of the screen: an empty line, the title and RULE; with_exit draws the title
    // left-justified in 38 columns and followed by the exit mark.
    explicit Menu(std::string title, bool with_exit = false)
        : title_(std::move(title)), with_exit_(with_exit) {}

    // An item drawn as "({keys}) - {label}" ("(s , +)", "(c ,++)", "(1)") and chosen by any
    // of its keys typed exactly. An action returning nothing stays in the menu.
    template <class F>
    Menu& item(std::initializer_list<std::string_view> keys, std::string label, F action) {
        rows_.push_back({key_list(keys), std::move(label), wrap(std::move(action)), true});
        return *this;
    }
    // Commands that are taken but not drawn (the exit keys of a title's exit mark, shortcuts).
    template <class F>
    Menu& keys(std::initializer_list<std::string_view> keys, F action) {
        rows_.push_back({key_list(keys), {}, wrap(std::move(action)), false});
        return *this;
    }
    // A line without a command: empty, a value, a note.
    Menu& line(std::string text = {}) {
        rows_.push_back({{}, std::move(text), {}, true});
        return *this;
    }
    // Tried for a command that no key matches, before the refusal.
    Menu& otherwise(Otherwise handler) {
        otherwise_ = std::move(handler);
        return *this;
    }
    // The line printed for a command that nothing takes; "[Error] Invalid Input" by default.
    Menu& refusal(std::string_view text) {
        refusal_ = text;
        return *this;
    }

    // Draws the screen: the top, a line for each row shown, and RULE.
    void draw(Screen& sc) const;
    // Answers one command: the action's step, or the refusal printed and Stay.
    MenuStep answer(Screen& sc, const std::string& command) const;

  private:
    struct Row {
        std::vector<std::string> keys;
        std::string text;  // the label of an item, the whole line of a line
        Action action;
        bool shown;
    };
    static std::vector<std::string> key_list(std::initializer_list<std::string_view> keys) {
        return {keys.begin(), keys.end()};
    }
    template <class F>
    static Action wrap(F action) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>)
            return [action = std::move(action)]() mutable {
                action();
                return MenuStep::Stay;
            };
        else
            return Action(std::move(action));
    }

    std::string title_;
    bool with_exit_;
    std::vector<Row> rows_;
    Otherwise otherwise_;
    std::string_view refusal_ = invalid_input;
};

// The keys of an item as drawn: "(k)" for one key, "(k1 ,k2)" with k2 right-justified in two
// columns for two ("(s , +)", "(c ,++)").
std::string menu_keys(const std::vector<std::string>& keys);

// Draws the menu that make() builds (anew at each drawing, so values shown are current),
// reads a command with ">> " and answers it, until an action leaves.
void run_menu(Screen& sc, const std::function<Menu()>& make);

}  // namespace numbrook
