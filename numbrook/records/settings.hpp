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

namespace numbrook {

// The twelve settings, in the order of the record and of the file.
enum class SettingKey {
    CheckNum1IsGreaterNum2,
    CheckNum2IsGreaterNum1,
    CheckAnsIs1,
    MaxComboScore,
    PersentTorrance,
    PauseFinishDur,
    OptionsItemDis,
    Color16,  // "16Color" in the file
    NoColor,
    PathData,
    ConfirmExit,
    DevMode,
};
inline constexpr std::size_t setting_count = 12;
// The position of a setting in the record, 0 to 11.
constexpr std::size_t position(SettingKey k) {
    return static_cast<std::size_t>(k);
}

// By position: the member names of the file, the display names and the units.
extern const std::array<std::string_view, setting_count> setting_key;
extern const std::array<std::string_view, setting_count> setting_name;
extern const std::array<std::string_view, setting_count> setting_unit;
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

// The defaults, with PathData the given folder followed by the separator and "data".
Settings default_settings(const std::string& current_path);

// Path of the settings file, relative to the program's folder.
inline constexpr const char* setting_path = "data/setting.json";
// Reads data/setting.json. Missing file: defaults, the file is created and notice says so.
// A file that cannot be read or parsed: defaults in memory, the file untouched, and notice is
// one "[Error] ..." line. A member missing: that setting's default. A member of another kind
// (null, list, object) is kept as OtherJson.
// notice is empty when there is nothing to say.
Settings load_setting(Files& files, std::string* notice);
// The one-line JSON text of all twelve entries.
std::string setting_json(const Settings& s);
// Replaces data/setting.json atomically; false (with err) leaves the old file whole.
bool save_setting(const Settings& s, Files& files, std::string* err);
void reset_setting(Settings& s);

// The rules of the game that the settings give (each read as its consumer reads it).
DivisionRules division_rules(const Settings& s);
ScoringRules scoring_rules(const Settings& s);

}  // namespace numbrook
