// Saved games made into history sessions, so that games saved before the history existed
// count: the expected answers worked out from the question texts with the game's rules.
#pragma once

#include <optional>
#include <string>

#include "numbrook/records/history_session.hpp"
#include "numbrook/records/saved_game.hpp"

namespace numbrook {

// The session of a saved game, with source as its digest; fails when a round holds a question
// the game cannot have asked or a time that is no number.
Result<HistorySession> imported_session(const SavedGame& g, std::string source);

}  // namespace numbrook
