/*
 * Converts a preset slot to a short line of characters and back, and copies slots from and to the
 * game configuration. The encoder writes round, lower and upper bound as length-prefixed fields
 * and then the flags; the decoder walks one CodeReader over the typed text in the same order, so a
 * change to the layout must be made on both sides. PresetSlot is the meeting point: slot_of fills
 * one from a configuration, and copy_slot_to_config applies one.
 */
#include "numbrook/records/share_code.hpp"

#include <algorithm>

#include "numbrook/text/utf8.hpp"

namespace numbrook {

std::string slot_text(const SlotValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* w = std::get_if<Whole>(&v)) return whole_text(*w);
    return float_text(std::get<double>(v));
}

std::optional<Whole> slot_whole(const SlotValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return parse_whole(*s);
    if (const auto* w = std::get_if<Whole>(&v)) return *w;
    return whole_from_real(std::get<double>(v));
}

SlotValue slot_value(const ConfigNumber& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return std::get<Whole>(v);
}

bool slot_flag_on(const SlotValue& v) {
    const auto* s = std::get_if<std::string>(&v);
    // A number never counts as on, not even a whole 1, because only the text alternative is looked
    // at.
    return s && flag_on(*s);
}

PresetSlot slot_of(const GameConfig& config) {
    PresetSlot slot;
    slot.empty = false;
    slot.round = slot_value(config.noround);
    slot.lower = slot_value(config.ran_num1);
    slot.upper = slot_value(config.ran_num2);
    slot.flags = {config.add_key, config.minus_key, config.muti_key, config.div_key};
    return slot;
}

bool copy_slot_to_config(const PresetSlot& slot, GameConfig& config) {
    const SlotValue* from[] = {&slot.round, &slot.lower, &slot.upper};
    ConfigNumber* to[] = {&config.noround, &config.ran_num1, &config.ran_num2};
    // The two arrays pair up by index. Each value is converted before its target is written, so a
    // failing field keeps its old number.
    for (std::size_t i = 0; i < 3; ++i) {
        std::optional<Whole> w = slot_whole(*from[i]);
        if (!w) return false;
        *to[i] = std::move(*w);
    }
    std::string* flags[] = {&config.add_key, &config.minus_key, &config.muti_key, &config.div_key};
    for (std::size_t i = 0; i < flag_count; ++i) *flags[i] = slot_text(slot.flags[i]);
    return true;
}

namespace {

// Appends one field: its length digit and its text; false when the text is too long.
bool put_field(std::string& code, const std::string& text) {
    // Counted in characters, not bytes, because CodeReader::field takes back that many characters.
    // The limit of 9 keeps '0' + length a single digit.
    const std::size_t length = utf8_length(text);
    if (length > max_code_field) return false;
    code += static_cast<char>('0' + length);
    code += text;
    return true;
}

std::string bound_field(const SlotValue& v) {
    std::string text = slot_text(v);
    // -5 becomes "05" and is written as "205"; read_bound turns "05" back into -5.
    std::replace(text.begin(), text.end(), '-', '0');
    return text;
}

// Reads a typed code a character (a UTF-8 sequence) at a time.
class CodeReader {
  public:
    explicit CodeReader(std::string_view code) : code_(code) {}

    // The next character, or nullopt at the end or at bytes that are not UTF-8.
    std::optional<std::string_view> next() {
        if (pos_ >= code_.size()) return std::nullopt;
        char32_t cp;
        std::size_t bad = 0;
        const std::size_t n = utf8_decode(code_, pos_, cp, bad);
        if (n == 0) return std::nullopt;
        std::string_view c = code_.substr(pos_, n);
        pos_ += n;
        return c;
    }

    // A length character and that many characters after it.
    std::optional<std::string> field() {
        const std::optional<std::string_view> length_char = next();
        if (!length_char) return std::nullopt;
        const std::optional<Whole> length = parse_whole(*length_char);
        // One character reads as one digit at most, so the length is 0 to 9.
        if (!length || *length < 1) return std::nullopt;
        std::string text;
        // For "210" the length is 2 and the text "10"; running out of characters early rejects the
        // field.
        for (unsigned long k = 0; k < length->get_ui(); ++k) {
            const std::optional<std::string_view> c = next();
            if (!c) return std::nullopt;
            text += *c;
        }
        return text;
    }

  private:
    std::string_view code_;
    std::size_t pos_ = 0;
};

// A lone "0" stays zero, which is why the size is checked: bound_field gives "0" for zero but "05"
// for -5.
std::optional<Whole> read_bound(std::string text) {
    // A leading "0" before more characters stands for the minus sign.
    if (text.size() > 1 && text[0] == '0') text[0] = '-';
    return parse_whole(text);
}

}  // namespace

std::optional<std::string> encode_share_code(const PresetSlot& slot) {
    std::string code;
    if (!put_field(code, slot_text(slot.round)) || !put_field(code, bound_field(slot.lower)) ||
        !put_field(code, bound_field(slot.upper)))
        return std::nullopt;
    // Flags take one character each with no length digit. Round 10, range 0 to 10 and only the
    // first flag on give "210", "10", "210" and "1000", so "210102101000".
    for (const SlotValue& flag : slot.flags) code += slot_flag_on(flag) ? '1' : '0';
    return code;
}

std::optional<PresetSlot> decode_share_code(std::string_view typed) {
    std::string code(typed);
    code.erase(std::remove(code.begin(), code.end(), ' '), code.end());
    CodeReader reader(code);

    const std::optional<std::string> round_text = reader.field();
    if (!round_text) return std::nullopt;
    // Round does not go through read_bound, so a leading zero here is no minus sign.
    const std::optional<Whole> round = parse_whole(*round_text);
    if (!round) return std::nullopt;
    const std::optional<std::string> lower_text = reader.field();
    if (!lower_text) return std::nullopt;
    const std::optional<Whole> lower = read_bound(*lower_text);
    if (!lower) return std::nullopt;
    const std::optional<std::string> upper_text = reader.field();
    if (!upper_text) return std::nullopt;
    const std::optional<Whole> upper = read_bound(*upper_text);
    if (!upper) return std::nullopt;

    PresetSlot slot;
    slot.empty = false;
    slot.round = *round;
    slot.lower = *lower;
    slot.upper = *upper;
    for (SlotValue& flag : slot.flags) {
        const std::optional<std::string_view> c = reader.next();
        if (!c) return std::nullopt;
        // Kept as typed; slot_flag_on later takes any character but "1" as off.
        flag = std::string(*c);
    }
    return slot;
}

}  // namespace numbrook
