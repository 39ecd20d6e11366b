// The preset file data/preset_data.json: five slots "slot0" to "slot4". The document is kept
// whole beside the typed view of its slots, so a write keeps the key order and every key the
// program does not know.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "numbrook/records/share_code.hpp"
#include "numbrook/seams/files.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

// Path of the preset file, relative to the program's folder.
inline constexpr const char* preset_path = "data/preset_data.json";
inline constexpr std::size_t preset_count = 5;
// A few hundred bytes normally; room for keys added by hand.
inline constexpr std::size_t max_preset_file = 1 << 20;

// Creates a missing preset file with five empty slots (default_preset_json), never over an
// existing file. The notice says what was done ("" when the file was there).
Noted<void> create_missing_presets(Files& files);

// Sound: a JSON object (slots may still be absent or broken). Missing: no file. Unusable:
// unreadable, not JSON or not an object; writing it would drop all it holds.
enum class PresetFileState { Sound, Missing, Unusable };
// Absent: no such key. Broken: not an object with all four keys of the right kinds;
// writing the slot would drop what it holds.
enum class SlotState { Sound, Absent, Broken };

struct Presets {
    PresetFileState file = PresetFileState::Missing;
    // The document as read; five empty slots when the file is missing or unusable.
    JsonValue doc;
    // By slot; an absent or broken slot is empty here.
    std::array<PresetSlot, preset_count> slot;
    std::array<SlotState, preset_count> state{};
    // One "[Error] ..." line naming the file and what is wrong; "" when all is well.
    std::string problem;
};

// The document of five empty slots, as a new file holds it.
JsonValue default_presets_doc();
// Reads the preset file (never creates it).
Presets read_presets(Files& files);
// True when writing slot i would replace something of the file that could not be read.
bool write_drops_data(const Presets& p, std::size_t i);

// Create: slot i filled with the values. A sound slot keeps its key order and unknown keys
// (its "ran_num" and "operation" objects are filled in place); any other is replaced whole.
void store_slot(Presets& p, std::size_t i, const PresetSlot& values);
// Erase: a sound slot's "empty" becomes true and its values stay; any other slot becomes
// an empty slot with the placeholder values.
void erase_slot(Presets& p, std::size_t i);
// Enter code: slot i replaced whole, keys in the order "empty", "round", "ran_num",
// "operation".
void replace_slot(Presets& p, std::size_t i, const PresetSlot& values);

// The file's content: the document as one JSON line.
std::string presets_json(const Presets& p);
// Replaces the preset file atomically; a failure leaves the old file whole.
Status save_presets(const Presets& p, Files& files);

}  // namespace numbrook
