#include "numbrook/screens/game_recording.hpp"

#include <string>

namespace numbrook {

void record_game(App& app, const GameResults& res, const LocalTime& when) {
    if (app.history == nullptr) return;
    const Status recorded = app.history->record_game(app.record, res, when);
    // Ctrl-C during a wait for another Numbrook: the player ends the program, knowingly.
    if (!recorded && !recorded.interrupted())
        app.screen().line("[Error] Could not record the game in the history (" + recorded.reason() +
                          ")");
}

}  // namespace numbrook
