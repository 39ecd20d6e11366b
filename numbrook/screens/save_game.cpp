#include "numbrook/screens/save_game.hpp"

namespace numbrook {

void save_game_screen(App& app) {
    app.screen().line("[Info] Save Game is coming in a later version.");
}

}  // namespace numbrook
