#include "numbrook/records/presets.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "numbrook/records/default_data.hpp"
#include "numbrook/text/json.hpp"

namespace numbrook {

namespace {

constexpr std::string_view flag_key[flag_count] = {"add", "min", "mul", "div"};

std::string slot_key(std::size_t i) {
    return "slot" + std::to_string(i);
}

JsonValue json_of(const SlotValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return json_string(*s);
    if (const auto* w = std::get_if<Whole>(&value)) return json_whole(*w);
    return json_real(std::get<double>(value));
}

std::optional<SlotValue> value_of(const JsonValue& v) {
    switch (v.kind) {
        case JsonValue::Kind::String:
            return v.string;
        case JsonValue::Kind::Whole:
            return v.whole;
        case JsonValue::Kind::Real:
            return v.real;
        case JsonValue::Kind::Null:
        case JsonValue::Kind::Bool:
        case JsonValue::Kind::Array:
        case JsonValue::Kind::Object:
            break;
    }
    return std::nullopt;
}

// The first member of that key (as JsonValue::find), or nullptr.
JsonValue* member(JsonValue& obj, std::string_view key) {
    for (auto& [k, v] : obj.object)
        if (k == key) return &v;
    return nullptr;
}

// Replaces the first member of that key, or adds it at the end.
void set_member(JsonValue& obj, std::string_view key, JsonValue value) {
    if (JsonValue* m = member(obj, key))
        *m = std::move(value);
    else
        obj.add(std::string(key), std::move(value));
}

JsonValue slot_json(const PresetSlot& s) {
    JsonValue range = json_object();
    range.add("1", json_of(s.lower));
    range.add("2", json_of(s.upper));
    JsonValue operation = json_object();
    for (std::size_t k = 0; k < flag_count; ++k)
        operation.add(std::string(flag_key[k]), json_of(s.flags[k]));
    JsonValue slot = json_object();
    slot.add("empty", json_bool(s.empty));
    slot.add("round", json_of(s.round));
    slot.add("ran_num", std::move(range));
    slot.add("operation", std::move(operation));
    return slot;
}

// A number or a text under that key of obj, or what it is instead.
Result<SlotValue> read_value(const JsonValue& obj, std::string_view key, const std::string& where) {
    const JsonValue* v = obj.find(key);
    if (!v) return fail(where + "has no \"" + std::string(key) + "\"");
    std::optional<SlotValue> value = value_of(*v);
    if (!value) return fail(where + "\"" + std::string(key) + "\" is not a number or a text");
    return std::move(*value);
}

// The slot a JSON value holds, or what is wrong with it.
Result<PresetSlot> read_slot(const JsonValue& j) {
    if (j.kind != JsonValue::Kind::Object) return fail("is not an object");
    for (std::string_view key : {"empty", "round", "ran_num", "operation"})
        if (!j.find(key)) return fail("has no \"" + std::string(key) + "\"");
    PresetSlot s;
    const JsonValue& empty = *j.find("empty");
    if (empty.kind != JsonValue::Kind::Bool) return fail("\"empty\" is not true or false");
    s.empty = empty.boolean;
    Result<SlotValue> round = read_value(j, "round", "");
    if (!round) return std::move(round).failure();
    s.round = std::move(*round);

    const JsonValue& range = *j.find("ran_num");
    const JsonValue& operation = *j.find("operation");
    for (auto [obj, name] : {std::pair{&range, "ran_num"}, std::pair{&operation, "operation"}})
        if (obj->kind != JsonValue::Kind::Object)
            return fail("\"" + std::string(name) + "\" is not an object");
    Result<SlotValue> lower = read_value(range, "1", "\"ran_num\" ");
    if (!lower) return std::move(lower).failure();
    Result<SlotValue> upper = read_value(range, "2", "\"ran_num\" ");
    if (!upper) return std::move(upper).failure();
    s.lower = std::move(*lower);
    s.upper = std::move(*upper);
    for (std::size_t k = 0; k < flag_count; ++k) {
        Result<SlotValue> flag = read_value(operation, flag_key[k], "\"operation\" ");
        if (!flag) return std::move(flag).failure();
        s.flags[k] = std::move(*flag);
    }
    return s;
}

}  // namespace

Noted<void> create_missing_presets(Files& files) {
    const std::string file = preset_path;
    if (files.is_file(file)) return {};
    if (const Status made = files.create_new(file, default_preset_json()); !made)
        return {"[Error] Cannot create " + file + ": " + made.reason()};
    return {"Created the missing " + file + " with five empty slots."};
}

JsonValue default_presets_doc() {
    JsonValue doc = json_object();
    for (std::size_t i = 0; i < preset_count; ++i) doc.add(slot_key(i), slot_json(PresetSlot{}));
    return doc;
}

Presets read_presets(Files& files) {
    Presets p;
    p.doc = default_presets_doc();
    p.state.fill(SlotState::Sound);
    const std::string file = preset_path;
    const std::string shown_empty = "; the slots are shown as empty";
    const Result<std::string> read = files.read(file, max_preset_file);
    if (read.missing()) {
        p.file = PresetFileState::Missing;
        return p;
    }
    p.file = PresetFileState::Unusable;
    if (!read) {
        p.problem = "[Error] Could not read " + file + " (" + read.reason() + ")" + shown_empty;
        return p;
    }
    Result<JsonValue> doc = parse_json(*read);
    if (!doc) {
        p.problem = "[Error] " + file + " is not valid JSON (" + doc.reason() + ")" + shown_empty;
        return p;
    }
    if (doc->kind != JsonValue::Kind::Object) {
        p.problem = "[Error] " + file + " does not hold a JSON object" + shown_empty;
        return p;
    }
    p.file = PresetFileState::Sound;
    p.doc = std::move(*doc);

    std::string faults;
    std::size_t faulty = 0;
    for (std::size_t i = 0; i < preset_count; ++i) {
        std::string why;
        if (const JsonValue* j = p.doc.find(slot_key(i))) {
            Result<PresetSlot> s = read_slot(*j);
            if (s) {
                p.slot[i] = std::move(*s);
                continue;
            }
            p.state[i] = SlotState::Broken;
            why = s.reason();
        } else {
            p.state[i] = SlotState::Absent;
            why = "is missing";
        }
        if (faulty++) faults += "; ";
        faults += "Slot " + std::to_string(i + 1) + " (\"" + slot_key(i) + "\") " + why;
    }
    if (faulty)
        p.problem = "[Error] " + file + ": " + faults +
                    (faulty == 1 ? "; it is shown as empty" : "; they are shown as empty");
    return p;
}

bool write_drops_data(const Presets& p, std::size_t i) {
    return p.file == PresetFileState::Unusable || p.state[i] == SlotState::Broken;
}

void store_slot(Presets& p, std::size_t i, const PresetSlot& values) {
    if (p.state[i] != SlotState::Sound) {
        replace_slot(p, i, values);
        return;
    }
    // A sound slot has all four keys with objects under "ran_num" and "operation".
    JsonValue& slot = *member(p.doc, slot_key(i));
    set_member(slot, "empty", json_bool(values.empty));
    set_member(slot, "round", json_of(values.round));
    JsonValue& range = *member(slot, "ran_num");
    set_member(range, "1", json_of(values.lower));
    set_member(range, "2", json_of(values.upper));
    JsonValue& operation = *member(slot, "operation");
    for (std::size_t k = 0; k < flag_count; ++k)
        set_member(operation, flag_key[k], json_of(values.flags[k]));
    p.slot[i] = values;
}

void erase_slot(Presets& p, std::size_t i) {
    if (p.state[i] != SlotState::Sound) {
        replace_slot(p, i, PresetSlot{});
        return;
    }
    set_member(*member(p.doc, slot_key(i)), "empty", json_bool(true));
    p.slot[i].empty = true;
}

void replace_slot(Presets& p, std::size_t i, const PresetSlot& values) {
    set_member(p.doc, slot_key(i), slot_json(values));
    p.slot[i] = values;
    p.state[i] = SlotState::Sound;
}

std::string presets_json(const Presets& p) {
    return write_json(p.doc);
}

Status save_presets(const Presets& p, Files& files) {
    return files.write_atomic(preset_path, presets_json(p));
}

}  // namespace numbrook
