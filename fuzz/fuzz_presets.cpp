// The preset file's reader and writer: any file is either refused with one "[Error]" line
// and never written, or read as five slots; written back it reads as the same slots, and
// writing that again gives the same file; filling or erasing one slot changes that slot
// alone.
#include <cmath>

#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/presets.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook::fuzz {
namespace {

bool same_value(const SlotValue& a, const SlotValue& b) {
    if (a.index() != b.index()) return false;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return (std::isnan(*x) && std::isnan(y)) || *x == y;
    }
    // Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
    if (const std::string* s = std::get_if<std::string>(&a))
        return !valid_utf8(*s) || *s == std::get<std::string>(b);
    return a == b;
}

bool same_slot(const PresetSlot& a, const PresetSlot& b) {
    if (a.empty != b.empty || !same_value(a.round, b.round) || !same_value(a.lower, b.lower) ||
        !same_value(a.upper, b.upper))
        return false;
    for (std::size_t k = 0; k < flag_count; ++k)
        if (!same_value(a.flags[k], b.flags[k])) return false;
    return true;
}

Presets read_text(const std::string& content) {
    MapFiles files;
    files.files[preset_path] = content;
    return read_presets(files);
}

// The presets written to a file and read back; the file's text in *text.
Presets written(const Presets& p, std::string* text) {
    MapFiles files;
    FUZZ_CHECK(save_presets(p, files).ok());
    *text = files.files[preset_path];
    return read_presets(files);
}

// Every slot but i reads back as before the change.
void others_kept(const Presets& before, const Presets& after, std::size_t i) {
    for (std::size_t j = 0; j < preset_count; ++j) {
        if (j == i) continue;
        FUZZ_CHECK(after.state[j] == before.state[j]);
        FUZZ_CHECK(same_slot(after.slot[j], before.slot[j]));
    }
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::string content(as_text(data, size));
    const Presets first = read_text(content);
    FUZZ_CHECK(first.problem.empty() || first.problem.rfind("[Error] ", 0) == 0);
    FUZZ_CHECK(first.problem.find('\n') == std::string::npos);
    FUZZ_CHECK(first.file != PresetFileState::Missing);
    if (first.file == PresetFileState::Unusable) {
        FUZZ_CHECK(!first.problem.empty());
        for (std::size_t i = 0; i < preset_count; ++i) FUZZ_CHECK(write_drops_data(first, i));
        return 0;
    }
    for (std::size_t i = 0; i < preset_count; ++i)
        FUZZ_CHECK(write_drops_data(first, i) == (first.state[i] == SlotState::Broken));

    std::string text;
    const Presets second = written(first, &text);
    FUZZ_CHECK(second.file == PresetFileState::Sound);
    FUZZ_CHECK(second.state == first.state);
    for (std::size_t i = 0; i < preset_count; ++i)
        FUZZ_CHECK(same_slot(first.slot[i], second.slot[i]));
    std::string again;
    FUZZ_CHECK(written(second, &again).file == PresetFileState::Sound);
    FUZZ_CHECK(again == text);

    // A slot chosen by the input filled with the values of another, then erased.
    const std::size_t i = size % preset_count;
    PresetSlot values = second.slot[(i + 1) % preset_count];
    values.empty = false;
    Presets changed = second;
    store_slot(changed, i, values);
    const Presets stored = written(changed, &text);
    FUZZ_CHECK(stored.state[i] == SlotState::Sound);
    FUZZ_CHECK(same_slot(stored.slot[i], values));
    others_kept(second, stored, i);
    erase_slot(changed, i);
    const Presets erased = written(changed, &text);
    FUZZ_CHECK(erased.state[i] == SlotState::Sound && erased.slot[i].empty);
    others_kept(second, erased, i);
    return 0;
}
