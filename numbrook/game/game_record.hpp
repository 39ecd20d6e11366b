// The record of one game as it was played: the setup, every round, and the running totals.
// The round loop fills it; the results, the screens after a game and the saved-game writer
// read it.
#pragma once

#include <string>
#include <vector>

#include "numbrook/game/game_config.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

// One round as the player met it.
struct Round {
    std::string question;  // exactly as shown, ending " = ?? "
    std::string typed;     // the line typed, verbatim
    std::string expected;  // the expected answer's text
    bool right = false;    // typed is exactly the expected text
    double start = 0;      // clock reading just before the round's header was shown
    double end = 0;        // clock reading just after the typed line was read

    // Field by field.
    bool operator==(const Round&) const = default;
};

// One game. The totals are those after the last round added.
struct GameRecord {
    GameConfig setup;           // the configuration the game was started with
    std::vector<Round> rounds;  // in the order played
    Whole right, wrong;         // answers counted right and wrong
    Whole combo;                // the current run of right answers
    Whole highest_combo;        // the longest run of the game
    Whole score;
    double accuracy = 100.0;  // the running accuracy in percent
    double start = 0;         // clock reading just after "GO!!"
    double end = 0;           // clock reading just after the last round

    // The game's duration in seconds: from "GO!!" to the end of the last round.
    double total_time() const { return end - start; }
    // Field by field.
    bool operator==(const GameRecord&) const = default;
};

}  // namespace numbrook
