/*
 * Runs the screen that stores game setups in numbered slots. Each turn of the loop reads the
 * preset file, draws it with the current setup below and takes one command of an action and a slot
 * number. Using and sharing work on the slots as drawn. Creating, erasing and entering a code go
 * through write_slot, which reads the file again before it changes one slot and saves. After a
 * command the loop draws again, unless the player leaves or a slot is used.
 */
#include "numbrook/screens/preset_slots.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "numbrook/records/presets.hpp"
#include "numbrook/text/split.hpp"
#include "numbrook/text/terminal_text.hpp"

namespace numbrook {

namespace {

const char* const cannot_encode = "[Error] Can't encode numbers";
const char* const cannot_decode = "[Error] Can't Decode the code";
const char* const occupied = "[Error] This slot is occupied";

// Holds references, so it must not outlive the Screen and Palette it is given; in draw both last
// for the whole painting.
struct Painter {
    Screen& sc;
    const Palette& pal;

    std::string grey(std::string_view t) const { return sc.col(t, pal.col_grey); }
    std::string red(std::string_view t) const { return sc.col(t, pal.col_red); }
    std::string yellow(std::string_view t) const { return sc.col(t, pal.col_yellow); }
    std::string sky(std::string_view t) const { return sc.col(t, pal.col_skyblue); }

    // "{round}  |  {lower} - {upper}  |  A S M D" with the marks of the enabled operations.
    std::string row(std::string_view round, std::string_view lower, std::string_view upper,
                    const std::array<bool, flag_count>& on) const {
        // The order has to match the flag arrays: add, minus, muti, div. With the first and third
        // on, the marks read "A - M -".
        static constexpr std::string_view letter[flag_count] = {"A", "S", "M", "D"};
        std::string s = red(round) + "  |  " + yellow(lower) + " - " + yellow(upper) + "  |  ";
        for (std::size_t k = 0; k < flag_count; ++k) {
            if (k) s += ' ';
            s += on[k] ? sky(letter[k]) : grey("-");
        }
        return s;
    }
};

void draw(App& app, const Presets& p) {
    Screen sc = app.screen();
    const Painter paint{sc, app.pal};
    const std::string dash = paint.grey("-") + "  ";
    sc.open_with_exit("Save Slot");
    sc.line("Slot N " + dash + paint.red("Round") + "  |  " + paint.yellow("Range") + "  |  " +
            paint.sky("Mode"));
    sc.line();
    for (std::size_t i = 0; i < preset_count; ++i) {
        const PresetSlot& s = p.slot[i];
        const std::string head = "Slot " + std::to_string(i + 1) + " " + dash;
        if (s.empty) {
            sc.line(head + paint.grey("[ Empty ]"));
            continue;
        }
        std::array<bool, flag_count> on{};
        for (std::size_t k = 0; k < flag_count; ++k) on[k] = slot_flag_on(s.flags[k]);
        // These texts come from the file, where a line break could split the row, hence one_line.
        sc.line(head + paint.row(one_line(slot_text(s.round)), one_line(slot_text(s.lower)),
                                 one_line(slot_text(s.upper)), on));
    }
    sc.line();
    const GameConfig& c = app.config;
    sc.line("Current" + dash +
            paint.row(config_text(c.noround), config_text(c.ran_num1), config_text(c.ran_num2),
                      {flag_on(c.add_key), flag_on(c.minus_key), flag_on(c.muti_key),
                       flag_on(c.div_key)}));
    sc.line();
    sc.line("(c , +) - Create Slot");
    sc.line("(u , *) - Use Slot");
    sc.line("(e , /) - Erase Slot");
    sc.line("(s) - Share Preset | (n) - Enter Code");
    sc.line();
    sc.line(">> (Action) (SlotNumber)");
    sc.line(RULE);
}

// The file as the screen shows it: a missing file is created first (one line says so).
Presets read_for_drawing(App& app) {
    Presets p = read_presets(app.files);
    // Creation is tried once per drawing, and the second read takes whatever state the file is
    // then in, so a failed creation does not loop here.
    if (p.file == PresetFileState::Missing) {
        app.screen().notice(create_missing_presets(app.files).notice);
        p = read_presets(app.files);
    }
    return p;
}

enum class Edit { Create, Erase, EnterCode };
// Declined means the player refused the overwrite, Occupied comes only from EnterCode, and Failed
// means the save did not succeed.
enum class Written { Yes, Declined, Occupied, Failed };

// Applies one change to the file as it is now (read again, so that a change made since the
// drawing is kept) and writes it. A write that would replace what could not be read is
// made only when the player confirms it.
Written write_slot(App& app, std::size_t i, Edit edit, const PresetSlot& values) {
    Screen sc = app.screen();
    Presets p = read_presets(app.files);
    // The slot may have been filled while the code was being typed, so the emptiness seen on the
    // drawing is tested again on the fresh read.
    if (edit == Edit::EnterCode && !p.slot[i].empty) return Written::Occupied;
    // The question says how much is at stake: the whole file when it is Unusable, otherwise one
    // slot, numbered from 1, so i = 2 asks about Slot 3. It comes before the edit, and a no
    // returns without saving.
    if (write_drops_data(p, i)) {
        const std::string prompt =
            p.file == PresetFileState::Unusable
                ? std::string(preset_path) +
                      " cannot be read as preset slots; writing "
                      "replaces all it holds. Write it anyway?"
                : "Slot " + std::to_string(i + 1) + " in " + preset_path +
                      " cannot be read; writing replaces what it holds. Write it anyway?";
        if (!sc.confirm(prompt + " ( Yes 1 | No 0 ) : ")) return Written::Declined;
    }
    switch (edit) {
        case Edit::Create:
            store_slot(p, i, values);
            break;
        case Edit::Erase:
            erase_slot(p, i);
            break;
        case Edit::EnterCode:
            replace_slot(p, i, values);
            break;
    }
    return save_presets(p, app.files) ? Written::Yes : Written::Failed;
}

// (s): shows the share code of a slot.
void share_slot(Screen& sc, const Presets& p, std::optional<std::size_t> slot) {
    // No slot means the number was out of range; this must be ruled out before *slot is used as an
    // index.
    if (!slot) {
        sc.line(cannot_encode);
        return;
    }
    if (p.slot[*slot].empty) {
        sc.line("[Error] You can't encode empty slot");
        return;
    }
    const std::optional<std::string> code = encode_share_code(p.slot[*slot]);
    if (!code) {
        sc.line(cannot_encode);
        return;
    }
    sc.line("Code : " + one_line(*code));
    sc.pause_exit();
}

// (n): asks for a share code and writes it into an empty slot.
void enter_code(App& app, Screen& sc, const Presets& p, std::optional<std::size_t> slot) {
    if (!slot) {
        sc.line(cannot_decode);
        return;
    }
    if (!p.slot[*slot].empty) {
        sc.line(occupied);
        return;
    }
    // The code is asked for only once the slot is seen to be free, and decoded before write_slot
    // runs, so a code that does not decode never reaches the file.
    const std::optional<PresetSlot> decoded = decode_share_code(sc.ask("Input the code here >> "));
    if (!decoded) {
        sc.line(cannot_decode);
        return;
    }
    switch (write_slot(app, *slot, Edit::EnterCode, *decoded)) {
        case Written::Yes:
        case Written::Declined:
            break;
        case Written::Occupied:
            sc.line(occupied);
            break;
        case Written::Failed:
            sc.line(cannot_decode);
            break;
    }
}

// (u): copies a slot into the game's setup; false when the slot cannot be used (the screen
// stays).
bool use_slot(App& app, Screen& sc, const Presets& p, std::optional<std::size_t> slot) {
    if (!slot) {
        sc.line(invalid_input);
        return false;
    }
    if (p.slot[*slot].empty) {
        sc.line("[Error] You can't use the empty slot");
        return false;
    }
    if (!copy_slot_to_config(p.slot[*slot], app.config)) sc.line("[Error] Can't put data to slot.");
    return true;
}

}  // namespace

void preset_slots_screen(App& app) {
    Screen sc = app.screen();
    for (;;) {
        const Presets p = read_for_drawing(app);
        if (!p.problem.empty()) sc.line(p.problem);
        draw(app, p);
        const std::string cmd = sc.command();
        const auto pieces = split_spaces(cmd);
        const std::optional<Whole> number =
            pieces.size() > 1 ? parse_whole(pieces[1]) : std::nullopt;
        // A command without a number in second place ends up here, so "x" and "-" leave only on
        // their own; "x 1" goes on to the switch and is refused.
        if (!number) {
            if (cmd == "x" || cmd == "-") return;
            sc.line(invalid_input);
            continue;
        }
        // Slots 1 to 5 are slot0 to slot4.
        std::optional<std::size_t> slot;
        // The range is tested on the whole number itself, before get_ui narrows it, so a huge
        // number cannot turn into a valid slot. "u 3" gives index 2; with 0 or 6 slot stays empty
        // and the chosen action prints its own error.
        if (*number >= 1 && *number <= static_cast<unsigned long>(preset_count))
            slot = static_cast<std::size_t>(number->get_ui()) - 1;
        // A second piece exists by now, so cmd is not empty. Only its first character counts:
        // "create 2" acts like "c 2".
        switch (cmd[0]) {
            case 'c':
                // The test of slot comes first, so *slot is not evaluated without one. Declined
                // prints nothing, since it was the player's own answer.
                if (!slot ||
                    write_slot(app, *slot, Edit::Create, slot_of(app.config)) == Written::Failed)
                    sc.line(invalid_input);
                break;
            case 'u':
                if (use_slot(app, sc, p, slot)) return;
                break;
            case 'e':
                if (!slot || write_slot(app, *slot, Edit::Erase, {}) == Written::Failed)
                    sc.line(invalid_input);
                break;
            case 's':
                share_slot(sc, p, slot);
                break;
            case 'n':
                enter_code(app, sc, p, slot);
                break;
            default:
                sc.line(invalid_input);
                break;
        }
    }
}

}  // namespace numbrook
