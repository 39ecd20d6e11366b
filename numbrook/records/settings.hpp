// The settings record and its file data/setting.json.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "numbrook/game/division_rules.hpp"
#include "numbrook/game/scoring.hpp"
#include "numbrook/seams/files.hpp"
#include "numbrook/text/numbers.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

// The default of PathData: the program's folder followed by the separator and "data",
// computed at every start and never read from the file.
struct DataFolder {};

// A setting's default as declared; its alternative is the kind a reset gives the setting
// (true/false, whole number, real, or text for the data folder).
using SettingDefault = std::variant<bool, long, double, DataFolder>;

// One setting, declared once: what the file, the options editor and the defaults read.
struct SettingEntry {
    std::string_view file_key;     // member name in data/setting.json (case-sensitive)
    std::string_view name;         // display name in the options editor
    std::string_view unit;         // shown right after the value; "" for none
    SettingDefault default_value;  // the value of a missing member and of a reset
    std::string_view section;      // the options editor's "+ {section} +" group
    std::string_view part;         // its "  - {part}" subgroup; "" for none
};

// Every setting, in the order of the record, of the file and of the options editor. A new
// setting is one more row here, and a SettingKey name once the code reads it.
inline constexpr std::array setting_table = {
    // file key, display name, unit, default, section, part
    SettingEntry{"CheckNum1IsGreaterNum2", "Check Num1 is Greater than Num2", "", true, "Gameplay",
                 "Division"},
    SettingEntry{"CheckNum2IsGreaterNum1", "Check Num2 is Greater than Num1", "", false, "Gameplay",
                 "Division"},
    SettingEntry{"CheckAnsIs1", "Check Answer is 1", "", true, "Gameplay", "Division"},
    SettingEntry{"MaxComboScore", "Max Combo Score", "", 5L, "Gameplay", "Modifier"},
    SettingEntry{"PersentTorrance", "Persentage Torrance", "%", 25L, "Gameplay", "Modifier"},
    SettingEntry{"PauseFinishDur", "Pause After Finish Duration", "s", 1.5, "Gameplay", "Other"},
    SettingEntry{"OptionsItemDis", "Options Item Display", "", 6L, "GUI", ""},
    SettingEntry{"16Color", "16 Color Mode", "", false, "GUI", ""},
    SettingEntry{"NoColor", "Disable Color", "", false, "Other", ""},
    SettingEntry{"PathData", "Path to data files", "", DataFolder{}, "Other", ""},
    SettingEntry{"ConfirmExit", "Confirmation Exit", "", true, "Other", ""},
    SettingEntry{"DevMode", "Developer Mode", "", false, "Other", ""},
};
inline constexpr std::size_t setting_count = setting_table.size();

// The position of the setting with this file key; an unknown key does not compile.
consteval std::size_t setting_position(std::string_view file_key) {
    for (std::size_t i = 0; i < setting_count; ++i)
        if (setting_table[i].file_key == file_key) return i;
    throw "no setting has this file key";
}

// The names by which the program's code reads its settings, each bound to its row.
enum class SettingKey : std::size_t {
    CheckNum1IsGreaterNum2 = setting_position("CheckNum1IsGreaterNum2"),
    CheckNum2IsGreaterNum1 = setting_position("CheckNum2IsGreaterNum1"),
    CheckAnsIs1 = setting_position("CheckAnsIs1"),
    MaxComboScore = setting_position("MaxComboScore"),
    PersentTorrance = setting_position("PersentTorrance"),
    PauseFinishDur = setting_position("PauseFinishDur"),
    OptionsItemDis = setting_position("OptionsItemDis"),
    Color16 = setting_position("16Color"),
    NoColor = setting_position("NoColor"),
    PathData = setting_position("PathData"),
    ConfirmExit = setting_position("ConfirmExit"),
    DevMode = setting_position("DevMode"),
};
// The position of a setting in the record and in setting_table.
constexpr std::size_t position(SettingKey k) {
    return static_cast<std::size_t>(k);
}

// The setting a file member name stands for (case-sensitive).
std::optional<SettingKey> setting_key_of(std::string_view name);

// A value of another kind (null, a list or an object) written into the file by hand, held as
// its one-line JSON text: written back unchanged; whoever reads the setting gets its default.
struct OtherJson {
    std::string text;
    bool operator==(const OtherJson&) const = default;
};

// A setting's value keeps the kind it has in the file: true/false, whole, real, text or other.
using SettingValue = std::variant<bool, Whole, double, std::string, OtherJson>;

// Ways of reading a value. A value of another kind reads as off, and as no number.
bool on_when_truthy(const SettingValue& v);
bool on_when_true(const SettingValue& v);
std::optional<Whole> taken_as_whole(const SettingValue& v);
std::optional<double> taken_as_real(const SettingValue& v);

struct Settings {
    std::array<SettingValue, setting_count> value;
    std::array<SettingValue, setting_count> setting_default;
    // The environment asks for no colour (NO_COLOR): texts are drawn as with NoColor on.
    // Kept in memory only; the file never holds it.
    bool no_color_env = false;

    const SettingValue& get(SettingKey k) const { return value[position(k)]; }
    void set(SettingKey k, SettingValue v) { value[position(k)] = std::move(v); }

    // The value its consumers read: the default in place of a value of another kind.
    const SettingValue& in_use(SettingKey k) const;

    bool truthy(SettingKey k) const { return on_when_truthy(in_use(k)); }
    bool equals_true(SettingKey k) const { return on_when_true(in_use(k)); }
    // Taken as a whole number / a real; the setting's default when the value cannot be read so.
    Whole whole(SettingKey k) const;
    double real(SettingKey k) const;
};

// The defaults of setting_table, with PathData the given folder followed by the separator and
// "data".
Settings default_settings(const std::string& current_path);

// Path of the settings file, relative to the program's folder.
inline constexpr const char* setting_path = "data/setting.json";
// The most bytes data/setting.json may hold: the reader refuses a larger file.
inline constexpr std::size_t max_setting_file = 1 << 20;
// Reads data/setting.json. Missing file: defaults, the file is created and the notice says so.
// A file that cannot be read or parsed: defaults in memory, the file untouched, and the notice
// is one "[Error] ..." line. A member missing: that setting's default. A member of another kind
// (null, list, object) is kept as OtherJson. The notice is empty when there is nothing to say.
Noted<Settings> load_setting(Files& files);
// The one-line JSON text of all twelve entries.
std::string setting_json(const Settings& s);
// Whether setting_json(s) fits within max_setting_file, so that the file reads back.
bool setting_file_fits(const Settings& s);
// Replaces data/setting.json atomically; a failure leaves the old file whole. A text that
// would not fit within max_setting_file is never written.
Status save_setting(const Settings& s, Files& files);
void reset_setting(Settings& s);

// The rules of the game that the settings give (each read as its consumer reads it).
DivisionRules division_rules(const Settings& s);
ScoringRules scoring_rules(const Settings& s);

}  // namespace numbrook
