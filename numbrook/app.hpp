// The program-wide state of one run and the main loop.
#pragma once

#include <optional>
#include <string>

#include "numbrook/game_state.hpp"
#include "numbrook/platform/seams.hpp"
#include "numbrook/present/screen.hpp"
#include "numbrook/present/settings.hpp"
#include "numbrook/records/player.hpp"

namespace numbrook {

struct App {
    Console& console;
    Clock& clock;
    Calendar& calendar;
    Random& random;
    Files& files;

    Settings setting;
    Palette pal;
    std::optional<Player> player;  // set by start-up
    GameConfig config;
    std::string lastest_version = "-.-.-";
    SessionRecord record;

    App(Console& c, Clock& cl, Calendar& ca, Random& r, Files& f)
        : console(c), clock(cl), calendar(ca), random(r), files(f) {}
    Screen screen() { return Screen{console, setting, pal}; }
};

// Creates what is missing of the data and saves folders from the built-in defaults.
void prepare_folders(App& app);
// Start-up in order (settings, palette, profile), then the main loop until Exit.
// Returns the exit status; end of input ends it with 0.
int run(App& app);

}  // namespace numbrook
