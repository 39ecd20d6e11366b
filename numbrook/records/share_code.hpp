// Preset slots as values, and the share code that carries one as a line of digits.
// Pure rules: nothing here reads, writes or prints.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "numbrook/game/game_config.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// A slot value as the preset file holds it: a text, a whole number or a real number.
using SlotValue = std::variant<std::string, Whole, double>;

// The value as shown and shared: a text as it is, a number in decimal (a real by float_text).
std::string slot_text(const SlotValue& v);
// Taken as a whole number: a text through parse_whole, a real cut towards zero.
std::optional<Whole> slot_whole(const SlotValue& v);
// A config number as stored: what the player typed stays a text, a whole number a number.
SlotValue slot_value(const ConfigNumber& v);
// Whether a stored flag enables its operation: exactly the text "1".
bool slot_flag_on(const SlotValue& v);

// The operation flags of a slot, by their keys in the file: "add", "min", "mul", "div".
inline constexpr std::size_t flag_count = 4;

// One preset slot. The values of an empty slot are kept but never shown or used.
struct PresetSlot {
    bool empty = true;
    SlotValue round = Whole(10);
    SlotValue lower = Whole(0);   // "ran_num" "1"
    SlotValue upper = Whole(10);  // "ran_num" "2"
    std::array<SlotValue, flag_count> flags = {std::string("1"), std::string("0"), std::string("0"),
                                               std::string("0")};
};

// A filled slot holding the round count, range and flags of the configuration.
PresetSlot slot_of(const GameConfig& config);
// Copies the slot into the configuration: round count, lower and upper bound as whole
// numbers, then the four flags as texts. False when a value is not a whole number; the
// fields before it keep their new values and the rest is untouched.
bool copy_slot_to_config(const PresetSlot& slot, GameConfig& config);

// The most characters a field of a share code can hold: its length is one digit.
inline constexpr std::size_t max_code_field = 9;
// The share code of a slot's values: each of round, lower and upper bound as its length
// digit and text (every "-" of a bound written "0"), then "1" or "0" for each flag.
// nullopt when a text is longer than max_code_field characters.
std::optional<std::string> encode_share_code(const PresetSlot& slot);
// The filled slot a typed code stands for: spaces removed, three fields of a length
// character (read by parse_whole, 1 to 9) and that many characters, where a bound of two
// or more characters starting with "0" is negative, then four flag characters; anything
// after them is ignored. nullopt when the code is too short or a field does not read.
std::optional<PresetSlot> decode_share_code(std::string_view typed);

}  // namespace numbrook
