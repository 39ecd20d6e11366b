#include "numbrook/screens/options_editor.hpp"

#include <string>
#include <utility>
#include <variant>

#include "numbrook/text/terminal_text.hpp"
#include "numbrook/ui/paged_list.hpp"

namespace numbrook {

namespace {

// A page size far beyond the twelve settings would print endless empty slots; past this
// many the rest are left out.
constexpr unsigned long max_empty_slots = 1000;

enum class Kind { Boolean, WholeNumber, Real, Text, Other };

Kind kind_of(const SettingValue& v) {
    static_assert(std::variant_size_v<SettingValue> == 5);
    return static_cast<Kind>(v.index());  // the order of SettingValue's alternatives
}

// The value followed by its unit: True/False, decimal, float_text, the text, or JSON text.
std::string value_text(const SettingValue& v, std::size_t pos) {
    std::string s;
    if (const bool* b = std::get_if<bool>(&v))
        s = *b ? "True" : "False";
    else if (const Whole* w = std::get_if<Whole>(&v))
        s = whole_text(*w);
    else if (const double* d = std::get_if<double>(&v))
        s = float_text(*d);
    else if (const std::string* t = std::get_if<std::string>(&v))
        s = terminal_text(*t, one_line_text);  // a text edited into the file
    else
        s = std::get<OtherJson>(v).text;
    s += setting_table[pos].unit;
    return s;
}

const std::string& kind_colour(const SettingValue& v, const Palette& p) {
    switch (kind_of(v)) {
        case Kind::Boolean:
            return std::get<bool>(v) ? p.col_skyblue : p.col_midblue;
        case Kind::WholeNumber:
            return p.col_lime;
        case Kind::Real:
            return p.col_pink;
        case Kind::Text:
            return p.col_orange;
        case Kind::Other:
            break;
    }
    return p.col_white;
}

std::string coloured_value(const Screen& sc, std::size_t pos) {
    const SettingValue& v = sc.setting.value[pos];
    return sc.col(value_text(v, pos), kind_colour(v, sc.pal));
}

// The headers printed before a position: those of the section and the part it begins.
void headers(Screen& sc, std::size_t pos) {
    const SettingEntry& entry = setting_table[pos];
    const SettingEntry* before = pos > 0 ? &setting_table[pos - 1] : nullptr;
    const bool new_section = !before || before->section != entry.section;
    if (new_section) sc.line("+ " + std::string(entry.section) + " +");
    if (!entry.part.empty() && (new_section || before->part != entry.part))
        sc.line("  - " + std::string(entry.part));
}

void row(Screen& sc, std::size_t pos) {
    const std::size_t number = pos + 1;
    sc.line("(" + sc.col(std::to_string(number), sc.pal.col_yellow) + ")" +
            (number < 10 ? "  " : " ") + ljust(setting_table[pos].name, 40) + " [ " +
            coloured_value(sc, pos) + " ]");
}

void draw(Screen& sc, PagedList& paged, const Settings& setting) {
    paged.layout(whole_u64(setting_count), setting.whole(SettingKey::OptionsItemDis));
    sc.open_with_exit("Options");
    const Whole first = paged.start();
    const Whole last = first + paged.slot_count();  // one past the page's last slot
    unsigned long empty = 0;
    for (Whole i = first; i < last && empty < max_empty_slots; ++i) {
        if (i < whole_u64(setting_count)) {
            const std::size_t pos = i.get_ui();
            headers(sc, pos);
            row(sc, pos);
        } else {
            sc.line();
            ++empty;
        }
    }
    sc.line();
    sc.line(paged.footer(std::to_string(setting_count)));
    sc.line("(s) - Save Change | (r) - Reset to default");
    sc.line(RULE);
}

void save(App& app, Screen& sc) {
    if (!sc.confirm_lenient("Are you sure want to save setting? ( Yes 1 | No 0 ): ")) return;
    if (const Status saved = save_setting(app.setting, app.files); !saved) {
        sc.line(std::string("[Error] Could not save ") + setting_path + " (" + saved.reason() +
                ")");
        return;
    }
    sc.line("Save Setting Complete!");
    sc.pause_exit();
}

void reset(App& app, Screen& sc) {
    if (!sc.confirm_lenient("Are you sure want to reset? ( Yes 1 | No 0 ): ")) return;
    reset_setting(app.setting);
    sc.line("Reset Setting Complete!");
    sc.pause_exit();
}

void colour_guide(const App& app, Screen& sc) {
    sc.open("Color Guide");
    sc.line(sc.col("String", app.pal.col_orange));
    sc.line(sc.col("Integer", app.pal.col_lime));
    sc.line(sc.col("Float", app.pal.col_pink));
    sc.line(sc.col("Booleen", app.pal.col_skyblue));
    sc.line(RULE);
    sc.pause_exit();
}

// Stores a new value, unless the settings file would then be too large to be read back: that
// value is refused with one line and the old one kept.
void store(App& app, Screen& sc, std::size_t pos, SettingValue v) {
    std::swap(app.setting.value[pos], v);
    if (setting_file_fits(app.setting)) return;
    std::swap(app.setting.value[pos], v);
    sc.line("[Error] Value too long: " + std::string(setting_path) + " can hold at most " +
            std::to_string(max_setting_file) + " bytes");
}

// Asks for a new value of the kind the setting holds now and stores it; the kind never
// changes. "x" or an empty line keeps the value.
void change_item(App& app, Screen& sc, const std::string& typed, std::size_t pos) {
    sc.line();
    sc.line("(" + sc.col(typed, app.pal.col_yellow) + ") " + std::string(setting_table[pos].name) +
            " [ " + coloured_value(sc, pos) + " ]");
    switch (kind_of(app.setting.value[pos])) {
        case Kind::Boolean: {
            const std::string a = sc.ask("Change Vaule to (boolean): ");
            if (a == "t" || a == "True" || a == "true") store(app, sc, pos, true);
            if (a == "f" || a == "False" || a == "false") store(app, sc, pos, false);
            return;
        }
        case Kind::WholeNumber: {
            const std::string a = sc.ask("Change Vaule to (int): ");
            if (a == "x" || a.empty()) return;
            if (std::optional<Whole> w = parse_whole(a))
                store(app, sc, pos, std::move(*w));
            else
                sc.line("[Error] Expected a whole number (int)");
            return;
        }
        case Kind::Real: {
            const std::string a = sc.ask("Change Vaule to (float): ");
            if (a == "x" || a.empty()) return;
            if (std::optional<double> d = parse_real(a))
                store(app, sc, pos, *d);
            else
                sc.line("[Error] Expected a real number (float)");
            return;
        }
        case Kind::Text: {
            std::string a = sc.ask("Change Vaule to (str): ");
            if (a == "x" || a.empty()) return;
            store(app, sc, pos, std::move(a));
            return;
        }
        case Kind::Other:
            sc.line("[Info] This value cannot be edited here.");
            return;
    }
}

// True when the first character is a decimal digit (only the first is tested).
bool check_if_num(std::string_view text) {
    return !text.empty() && text[0] >= '0' && text[0] <= '9';
}

}  // namespace

void options_editor(App& app) {
    PagedList paged;
    for (;;) {
        Screen sc = app.screen();
        draw(sc, paged, app.setting);
        const std::string cmd = sc.command();
        if (cmd == "x" || cmd == "/") return;
        if (paged.command(cmd, sc) != PagedList::Result::NotPaging) {
            // moved or refused
        } else if (cmd == "s") {
            save(app, sc);
        } else if (cmd == "r") {
            reset(app, sc);
        } else if (cmd == "c") {
            colour_guide(app, sc);
        } else if (std::optional<Whole> k = check_if_num(cmd) ? parse_whole(cmd) : std::nullopt;
                   k && *k >= 1 && *k <= whole_u64(setting_count)) {
            change_item(app, sc, cmd, k->get_ui() - 1);
        } else {
            sc.line(invalid_option);
        }
        // 16 Color Mode acts on the next drawing.
        app.pal = change_col(app.setting);
    }
}

}  // namespace numbrook
