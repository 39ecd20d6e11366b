// Saved-game files: the text and JSON forms of a finished game, the default file name, and
// the reader of both forms. The writers are pure functions of the game's record, its results
// and the local time of saving. Every round of the record is written; res is compute_results
// of the same record.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/text/dates.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

enum class SaveFormat { Txt, Json };

// The file extension without its dot: "txt" or "json".
const char* format_extension(SaveFormat format);

// The file name without extension: "%H%M%S%d%m%Y%z_save", as 14050907032025+0700_save.
std::string default_save_name(const LocalTime& t);
// The time of saving as written: "%H %M %S %d %m %Y %z", as 14 05 09 07 03 2025 +0700.
std::string save_time_text(const LocalTime& t);

// The text form: lines ended by "\n", none after the last, always UTF-8 (a typed answer
// that is not valid UTF-8 has its ill-formed parts written as U+FFFD).
std::string saved_game_text(const GameRecord& r, const GameResults& res, const LocalTime& t);
// The JSON form: one line, characters outside ASCII as \u escapes; the round count and the
// range bounds as strings when typed, as numbers otherwise.
std::string saved_game_json(const GameRecord& r, const GameResults& res, const LocalTime& t);
// The form of the format given.
std::string saved_game(SaveFormat format, const GameRecord& r, const GameResults& res,
                       const LocalTime& t);

// One round of a saved game as written.
struct SavedRound {
    std::string question;  // as shown, ending " = ?? "
    std::string time;      // the round's time, 4 significant digits
    std::string typed;     // the typed answer

    // Field by field.
    bool operator==(const SavedRound&) const = default;
};

// What a saved game holds, as written: the texts kept as texts, the whole numbers as numbers.
struct SavedGame {
    Whole minutes;         // time_min
    std::string seconds;   // time_sec
    std::string accuracy;  // accu
    Whole score, highest_combo, right, wrong;
    std::vector<SavedRound> rounds;
    LocalTime saved_at;                        // weekday worked out from the date
    ConfigNumber noround, ran_num1, ran_num2;  // texts in the text form
    std::string add_key, minus_key, muti_key, div_key;
    std::string version;

    // Field by field.
    bool operator==(const SavedGame&) const = default;
};

// What the writer of that format writes for the game, as the reader gives it back.
SavedGame saved_game_content(SaveFormat format, const GameRecord& r, const GameResults& res,
                             const LocalTime& t);
// A saved game in either form (JSON when it starts with "{"); fails with the reason when the
// data is no saved game.
Result<SavedGame> read_saved_game(std::string_view data);

// Takes each round of a saved game as it is read, in order: the question, the time and the
// typed answer as written, texts that last for the call only.
using SavedRoundTaker =
    std::function<void(std::string_view question, std::string_view time, std::string_view typed)>;
// read_saved_game that hands each round to `take` instead of keeping it (the game's rounds
// stay empty), reading the JSON form as a stream of events: a large file costs little memory
// beyond its own bytes and what `take` keeps. When the data is no saved game, the rounds
// handed over are the first few only.
Result<SavedGame> read_saved_game(std::string_view data, const SavedRoundTaker& take);

}  // namespace numbrook
