// Saved-game files: the text and JSON forms of a finished game, and the default file name.
// Pure functions of the game's record, its results and the local time of saving. Every
// round of the record is written; res is compute_results of the same record.
#pragma once

#include <string>

#include "numbrook/game/game_record.hpp"
#include "numbrook/game/results.hpp"
#include "numbrook/text/dates.hpp"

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

}  // namespace numbrook
