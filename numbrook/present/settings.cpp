/*
 * Holds the settings as parallel arrays joined by position, stores them as one JSON object and
 * turns colour specs into terminal escape sequences. Loading starts from the defaults and lays the
 * file's members over them, so a missing or unreadable file still gives a full record. Values keep
 * the kind they had in the file and are converted at each use, which is where an unusable number
 * gives way to its default. Colour choices are looked up in the same record each time a text is
 * wrapped.
 */
#include "numbrook/present/settings.hpp"

#include <filesystem>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "numbrook/present/json.hpp"
#include "numbrook/present/text.hpp"

namespace numbrook {

// The position of a key is also its position in setting_name, setting_unit, value and
// setting_default, so an entry is added or moved in all of them together, and path_data_pos must
// keep pointing at PathData. These spellings are the member names in the JSON file; a changed one
// no longer finds the value stored under the old name.
const std::array<std::string_view, setting_count> setting_key = {
    "CheckNum1IsGreaterNum2",
    "CheckNum2IsGreaterNum1",
    "CheckAnsIs1",
    "MaxComboScore",
    "PersentTorrance",
    "PauseFinishDur",
    "OptionsItemDis",
    "16Color",
    "NoColor",
    "PathData",
    "ConfirmExit",
    "DevMode",
};

const std::array<std::string_view, setting_count> setting_name = {
    "Check Num1 is Greater than Num2",
    "Check Num2 is Greater than Num1",
    "Check Answer is 1",
    "Max Combo Score",
    "Persentage Torrance",
    "Pause After Finish Duration",
    "Options Item Display",
    "16 Color Mode",
    "Disable Color",
    "Path to data files",
    "Confirmation Exit",
    "Developer Mode",
};

// By position, "%" belongs to PersentTorrance (4) and "s" to PauseFinishDur (5).
const std::array<std::string_view, setting_count> setting_unit = {
    "", "", "", "", "%", "s", "", "", "", "", "", "",
};

namespace {

constexpr const char* setting_file = "data/setting.json";
constexpr std::size_t path_data_pos = 9;

// Merges several lambdas into one callable, so that std::visit picks the one for the type held;
// the deduction guide below allows Overload{...} without template arguments.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// The kind is set together with the one field that carries the value, since from_json looks at the
// kind to decide which field to read.
JsonValue to_json(const SettingValue& v) {
    JsonValue j;
    std::visit(Overload{
                   [&](bool b) {
                       j.kind = JsonValue::Kind::Bool;
                       j.boolean = b;
                   },
                   [&](const Whole& w) {
                       j.kind = JsonValue::Kind::Whole;
                       j.whole = w;
                   },
                   [&](double d) {
                       j.kind = JsonValue::Kind::Real;
                       j.real = d;
                   },
                   [&](const std::string& s) {
                       j.kind = JsonValue::Kind::String;
                       j.string = s;
                   },
               },
               v);
    return j;
}

// The setting value of a JSON member; nullopt for null, arrays and objects.
std::optional<SettingValue> from_json(const JsonValue& j) {
    switch (j.kind) {
        case JsonValue::Kind::Bool:
            return SettingValue{j.boolean};
        case JsonValue::Kind::Whole:
            return SettingValue{j.whole};
        case JsonValue::Kind::Real:
            return SettingValue{j.real};
        case JsonValue::Kind::String:
            return SettingValue{j.string};
        default:
            return std::nullopt;
    }
}

void line(Console& console, const std::string& text) {
    console.write(text + "\n");
}

// The escape sequence of one ColorSpec ("rgb R;G;B" or "256 N"), or nothing.
std::string color_sequence(std::string_view color_spec, std::string_view rgb_lead,
                           std::string_view index_lead) {
    if (color_spec.empty()) return {};
    auto pieces = split_spaces(color_spec);
    // A tag without a value, such as "rgb" alone, gives no sequence.
    if (pieces.size() < 2) return {};
    std::string_view lead;
    if (pieces[0] == "rgb")
        lead = rgb_lead;
    else if (pieces[0] == "256")
        lead = index_lead;
    else
        return {};
    // With the foreground lead, "256 9" becomes ESC[38;5;9m.
    std::string seq(lead);
    seq += pieces[1];
    seq += 'm';
    return seq;
}

}  // namespace

// Only the empty text is off, so the text "false" counts as on.
bool on_when_truthy(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) { return b; },
                          [](const Whole& w) { return w != 0; },
                          [](double d) { return d != 0.0; },  // NaN counts as on
                          [](const std::string& s) { return !s.empty(); },
                      },
                      v);
}

// Stricter than on_when_truthy: 1 and 1.0 are on, while 2 and any text, even "true", are off.
bool on_when_true(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) { return b; },
                          [](const Whole& w) { return w == 1; },
                          [](double d) { return d == 1.0; },
                          [](const std::string&) { return false; },
                      },
                      v);
}

// Reals and texts can fail to convert; the empty result tells Settings::whole to turn to the
// default.
std::optional<Whole> taken_as_whole(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) -> std::optional<Whole> { return Whole(b ? 1 : 0); },
                          [](const Whole& w) -> std::optional<Whole> { return w; },
                          [](double d) { return whole_from_real(d); },
                          [](const std::string& s) { return parse_whole(s); },
                      },
                      v);
}

std::optional<double> taken_as_real(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) -> std::optional<double> { return b ? 1.0 : 0.0; },
                          [](const Whole& w) -> std::optional<double> { return to_double(w); },
                          [](double d) -> std::optional<double> { return d; },
                          [](const std::string& s) { return parse_real(s); },
                      },
                      v);
}

std::size_t Settings::index_of(std::string_view key) {
    for (std::size_t i = 0; i < setting_count; ++i)
        if (setting_key[i] == key) return i;
    throw std::out_of_range("unknown setting " + std::string(key));
}

// Tries the stored value, then the default, then 0. If MaxComboScore holds a text that parse_whole
// rejects, the result is its default, 5. An unknown key throws in index_of before any of this.
Whole Settings::whole(std::string_view key) const {
    std::size_t i = index_of(key);
    if (auto w = taken_as_whole(value[i])) return *w;
    if (auto w = taken_as_whole(setting_default[i])) return *w;
    return Whole(0);
}

double Settings::real(std::string_view key) const {
    std::size_t i = index_of(key);
    if (auto r = taken_as_real(value[i])) return *r;
    if (auto r = taken_as_real(setting_default[i])) return *r;
    return 0.0;
}

Settings default_settings(const std::string& current_path) {
    Settings s;
    // In the order of setting_key. The type written here fixes the kind that goes into the file:
    // Whole(5) is saved as a whole number, 1.5 as a real.
    s.setting_default = {
        SettingValue{true},
        SettingValue{false},
        SettingValue{true},
        SettingValue{Whole(5)},
        SettingValue{Whole(25)},
        SettingValue{1.5},
        SettingValue{Whole(6)},
        SettingValue{false},
        SettingValue{false},
        SettingValue{current_path + static_cast<char>(std::filesystem::path::preferred_separator) +
                     "data"},
        SettingValue{true},
        SettingValue{false},
    };
    s.value = s.setting_default;
    return s;
}

Settings load_setting(Files& files, Console& console) {
    Settings s = default_settings(files.root());
    const std::string file = setting_file;
    const std::string fallback = "; using the default settings";
    std::string err;
    std::optional<std::string> text = files.read(file, &err);
    if (!text) {
        // Something at that path means the read itself failed, so it is left as it is; a new file
        // is written only when nothing is there.
        if (files.is_file(file) || files.is_dir(file)) {
            line(console, "[Error] Could not read " + file + " (" + err + ")" + fallback);
            return s;
        }
        std::string werr;
        // The outcome of the save below, not of this call, decides which message is printed.
        files.make_dir("data", &werr);
        if (save_setting(s, files, &werr))
            line(console, "Settings file " + file + " was missing; created it with the defaults.");
        else
            line(console, "[Error] Could not create " + file + " (" + werr + ")" + fallback);
        return s;
    }
    std::optional<JsonValue> doc = parse_json(*text, &err);
    if (!doc) {
        line(console, "[Error] " + file + " is not valid JSON (" + err + ")" + fallback);
        return s;
    }
    if (doc->kind != JsonValue::Kind::Object) {
        line(console, "[Error] " + file + " does not hold a JSON object" + fallback);
        return s;
    }
    for (std::size_t i = 0; i < setting_count; ++i) {
        if (i == path_data_pos) continue;  // always recomputed from the program's folder
        // An absent, null, array or object member leaves the default in place. Other kinds are
        // stored without comparing them to the default's kind: a text under MaxComboScore stays a
        // text until whole() tries to read it.
        if (const JsonValue* member = doc->find(setting_key[i]))
            if (auto v = from_json(*member)) s.value[i] = std::move(*v);
    }
    return s;
}

std::string setting_json(const Settings& s) {
    JsonValue doc;
    doc.kind = JsonValue::Kind::Object;
    // PathData is written along with the rest, although load_setting skips it when reading.
    for (std::size_t i = 0; i < setting_count; ++i)
        doc.object.emplace_back(std::string(setting_key[i]), to_json(s.value[i]));
    return write_json(doc);
}

bool save_setting(const Settings& s, Files& files, std::string* err) {
    return files.write_atomic(setting_file, setting_json(s), err);
}

// PathData goes back to the folder that default_settings was given.
void reset_setting(Settings& s) {
    s.value = s.setting_default;
}

Palette change_col(const Settings& s) {
    // The entries follow the field order of Palette, from col_red to col_black, so reordering
    // those fields would swap colours without a compile error. 16Color must equal true: the text
    // "yes" keeps the larger palette.
    if (s.equals_true("16Color"))
        return Palette{"256 9",  "256 3", "256 11", "256 10", "256 2",  "256 14", "256 6",
                       "256 12", "256 5", "256 13", "256 8",  "256 15", "256 0"};
    return Palette{"256 196", "256 208", "256 226", "256 46", "256 28", "256 51", "256 33",
                   "256 21",  "256 129", "256 207", "256 8",  "256 15", "256 0"};
}

std::string col(const Settings& s, std::string_view text, std::string_view fg,
                std::string_view bg) {
    // NoColor is read by truthiness, unlike 16Color, so here the text "yes" does count. The text
    // then comes back without even the final reset.
    if (s.truthy("NoColor")) return std::string(text);
    std::string out = color_sequence(fg, "\x1b[38;2;", "\x1b[38;5;");
    out += color_sequence(bg, "\x1b[48;2;", "\x1b[48;5;");
    out += text;
    // The reset ends foreground and background alike, so when a wrapped text is placed inside
    // another, the rest of the outer one loses its colour.
    out += "\x1b[0m";
    return out;
}

std::string exit_symbol(const Settings& s, const Palette& p) {
    return col(s, "(x,-)", p.col_white, p.col_red);
}

}  // namespace numbrook
