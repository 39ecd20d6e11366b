#include "numbrook/records/settings.hpp"

#include <stdexcept>
#include <type_traits>
#include <vector>

#include "numbrook/text/json.hpp"

namespace numbrook {

namespace {

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

JsonValue to_json(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) { return json_bool(b); },
                          [](const Whole& w) { return json_whole(w); },
                          [](double d) { return json_real(d); },
                          [](const std::string& s) { return json_string(s); },
                          [](const OtherJson& o) {
                              // Our own write_json text, so it always reads back.
                              Result<JsonValue> kept = parse_json(o.text);
                              return kept ? std::move(*kept) : JsonValue{};
                          },
                      },
                      v);
}

// The setting value of a JSON member; null, arrays and objects are kept as they are.
SettingValue from_json(const JsonValue& j) {
    switch (j.kind) {
        case JsonValue::Kind::Bool:
            return SettingValue{j.boolean};
        case JsonValue::Kind::Whole:
            return SettingValue{j.whole};
        case JsonValue::Kind::Real:
            return SettingValue{j.real};
        case JsonValue::Kind::String:
            return SettingValue{j.string};
        case JsonValue::Kind::Null:
        case JsonValue::Kind::Array:
        case JsonValue::Kind::Object:
            break;
    }
    return SettingValue{OtherJson{write_json(j)}};
}

}  // namespace

bool on_when_truthy(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) { return b; },
                          [](const Whole& w) { return w != 0; },
                          [](double d) { return d != 0.0; },  // NaN counts as on
                          [](const std::string& s) { return !s.empty(); },
                          [](const OtherJson&) { return false; },
                      },
                      v);
}

bool on_when_true(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) { return b; },
                          [](const Whole& w) { return w == 1; },
                          [](double d) { return d == 1.0; },
                          [](const std::string&) { return false; },
                          [](const OtherJson&) { return false; },
                      },
                      v);
}

std::optional<Whole> taken_as_whole(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) -> std::optional<Whole> { return Whole(b ? 1 : 0); },
                          [](const Whole& w) -> std::optional<Whole> { return w; },
                          [](double d) { return whole_from_real(d); },
                          [](const std::string& s) { return parse_whole(s); },
                          [](const OtherJson&) -> std::optional<Whole> { return std::nullopt; },
                      },
                      v);
}

std::optional<double> taken_as_real(const SettingValue& v) {
    return std::visit(Overload{
                          [](bool b) -> std::optional<double> { return b ? 1.0 : 0.0; },
                          [](const Whole& w) -> std::optional<double> { return to_double(w); },
                          [](double d) -> std::optional<double> { return d; },
                          [](const std::string& s) { return parse_real(s); },
                          [](const OtherJson&) -> std::optional<double> { return std::nullopt; },
                      },
                      v);
}

std::optional<SettingKey> setting_key_of(std::string_view name) {
    for (std::size_t i = 0; i < setting_count; ++i)
        if (setting_table[i].file_key == name) return static_cast<SettingKey>(i);
    return std::nullopt;
}

const SettingValue& Settings::in_use(SettingKey k) const {
    const std::size_t i = position(k);
    return std::holds_alternative<OtherJson>(value[i]) ? setting_default[i] : value[i];
}

Whole Settings::whole(SettingKey k) const {
    const std::size_t i = position(k);
    if (auto w = taken_as_whole(value[i])) return *w;
    if (auto w = taken_as_whole(setting_default[i])) return *w;
    return Whole(0);
}

double Settings::real(SettingKey k) const {
    const std::size_t i = position(k);
    if (auto r = taken_as_real(value[i])) return *r;
    if (auto r = taken_as_real(setting_default[i])) return *r;
    return 0.0;
}

Settings default_settings(const std::string& current_path) {
    // "/" on Windows too: the paths the program is given and shows are "/" separated there
    // (see current_path), and every Windows call takes them.
    const std::string data_folder = current_path + "/data";
    Settings s;
    for (std::size_t i = 0; i < setting_count; ++i)
        s.setting_default[i] = std::visit(Overload{
                                              [](bool b) { return SettingValue{b}; },
                                              [](long w) { return SettingValue{Whole(w)}; },
                                              [](double d) { return SettingValue{d}; },
                                              [&](DataFolder) { return SettingValue{data_folder}; },
                                          },
                                          setting_table[i].default_value);
    s.value = s.setting_default;
    return s;
}

Noted<Settings> load_setting(Files& files) {
    Settings s = default_settings(files.root());
    const std::string file = setting_path;
    const std::string fallback = "; using the default settings";
    auto say = [&](std::string text) { return Noted<Settings>{s, std::move(text)}; };
    const Result<std::string> text = files.read(file, max_setting_file);
    if (text.missing()) {
        // A failure to make the folder shows as the failure to write the file in it.
        (void)files.make_dir("data");
        if (const Status saved = save_setting(s, files); !saved)
            return say("[Error] Could not create " + file + " (" + saved.reason() + ")" + fallback);
        return say("Settings file " + file + " was missing; created it with the defaults.");
    }
    if (!text) return say("[Error] Could not read " + file + " (" + text.reason() + ")" + fallback);
    const Result<JsonValue> doc = parse_json(*text);
    if (!doc)
        return say("[Error] " + file + " is not valid JSON (" + doc.reason() + ")" + fallback);
    if (doc->kind != JsonValue::Kind::Object)
        return say("[Error] " + file + " does not hold a JSON object" + fallback);
    for (std::size_t i = 0; i < setting_count; ++i) {
        const SettingEntry& entry = setting_table[i];
        if (std::holds_alternative<DataFolder>(entry.default_value)) continue;  // computed anew
        if (const JsonValue* member = doc->find(entry.file_key)) s.value[i] = from_json(*member);
    }
    return {std::move(s), {}};
}

std::string setting_json(const Settings& s) {
    JsonValue doc = json_object();
    for (std::size_t i = 0; i < setting_count; ++i)
        doc.add(std::string(setting_table[i].file_key), to_json(s.value[i]));
    return write_json(doc);
}

namespace {

// A larger file would be refused at the next start, and every setting lost with it.
bool reads_back(std::string_view file_text) {
    return file_text.size() <= max_setting_file;
}

}  // namespace

bool setting_file_fits(const Settings& s) {
    return reads_back(setting_json(s));
}

Status save_setting(const Settings& s, Files& files) {
    const std::string text = setting_json(s);
    if (!reads_back(text))
        return fail("would be larger than " + std::to_string(max_setting_file) + " bytes");
    return files.write_atomic(setting_path, text);
}

void reset_setting(Settings& s) {
    s.value = s.setting_default;
}

DivisionRules division_rules(const Settings& s) {
    return {s.truthy(SettingKey::CheckNum1IsGreaterNum2),
            s.truthy(SettingKey::CheckNum2IsGreaterNum1), s.truthy(SettingKey::CheckAnsIs1)};
}

ScoringRules scoring_rules(const Settings& s) {
    return scoring_rules(s.whole(SettingKey::PersentTorrance), s.whole(SettingKey::MaxComboScore));
}

}  // namespace numbrook
