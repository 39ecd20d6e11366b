// The settings record, its file, the palette and colour wrapping of texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "numbrook/platform/seams.hpp"
#include "numbrook/present/numbers.hpp"

namespace numbrook {

// A setting's value keeps the kind it has in the file: true/false, whole, real or text.
using SettingValue = std::variant<bool, Whole, double, std::string>;

inline constexpr std::size_t setting_count = 12;
extern const std::array<std::string_view, setting_count> setting_key;
extern const std::array<std::string_view, setting_count> setting_name;
extern const std::array<std::string_view, setting_count> setting_unit;

// Ways of reading a value.
bool on_when_truthy(const SettingValue& v);
bool on_when_true(const SettingValue& v);
std::optional<Whole> taken_as_whole(const SettingValue& v);
std::optional<double> taken_as_real(const SettingValue& v);

struct Settings {
    std::array<SettingValue, setting_count> value;
    std::array<SettingValue, setting_count> setting_default;

    // Position of a key; throws std::out_of_range for an unknown key.
    static std::size_t index_of(std::string_view key);
    const SettingValue& get(std::string_view key) const { return value[index_of(key)]; }

    bool truthy(std::string_view key) const { return on_when_truthy(get(key)); }
    bool equals_true(std::string_view key) const { return on_when_true(get(key)); }
    // Taken as a whole number / a real; the setting's default when the value cannot be read so.
    Whole whole(std::string_view key) const;
    double real(std::string_view key) const;
};

// The defaults, with PathData the given folder followed by the separator and "data".
Settings default_settings(const std::string& current_path);

// Reads data/setting.json. Missing file: defaults, the file is created and a notice printed.
// A file that cannot be read or parsed: one "[Error] ..." line, defaults in memory, file untouched.
// A member missing or of another kind: that setting's default.
Settings load_setting(Files& files, Console& console);
// The one-line JSON text of all twelve entries.
std::string setting_json(const Settings& s);
// Replaces data/setting.json atomically; false (with err) leaves the old file whole.
bool save_setting(const Settings& s, Files& files, std::string* err);
void reset_setting(Settings& s);

struct Palette {
    std::string col_red, col_orange, col_yellow, col_lime, col_green, col_skyblue, col_midblue,
        col_blue, col_purple, col_pink, col_grey, col_white, col_black;
};
// Normal palette, or the 16-colour one when 16Color is on when equal to true.
Palette change_col(const Settings& s);

// Text wrapped in colour sequences for ColorSpec texts fg and bg ("" = none), unless NoColor.
std::string col(const Settings& s, std::string_view text, std::string_view fg = {},
                std::string_view bg = {});
// "(x,-)" in white on red.
std::string exit_symbol(const Settings& s, const Palette& p);

}  // namespace numbrook
