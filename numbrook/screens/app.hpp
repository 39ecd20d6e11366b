// The program-wide state of one run: the outside world and what the screens share.
#pragma once

#include <optional>
#include <string>

#include "nb_lib/key_events.hpp"
#include "numbrook/game/game_config.hpp"
#include "numbrook/game/game_record.hpp"
#include "numbrook/game/release_links.hpp"
#include "numbrook/records/game_log.hpp"
#include "numbrook/records/profile.hpp"
#include "numbrook/records/settings.hpp"
#include "numbrook/seams/calendar.hpp"
#include "numbrook/seams/clock.hpp"
#include "numbrook/seams/console.hpp"
#include "numbrook/seams/files.hpp"
#include "numbrook/seams/https.hpp"
#include "numbrook/seams/random.hpp"
#include "numbrook/ui/palette.hpp"
#include "numbrook/ui/screen.hpp"

namespace numbrook {

// The outside world as the program sees it.
struct Seams {
    Console& console;
    Clock& clock;
    Calendar& calendar;
    Random& random;
    Files& files;
    Https& https;
    nb_lib::KeyEvents& keys = nb_lib::no_keys();  // the colour editor's keys
};

// The outside world and the program-wide state, made once at start and changed in place by
// the screens.
struct App : Seams {
    Settings setting;
    Palette pal;
    std::optional<Player> player;  // set by start-up
    GameConfig config;
    std::string lastest_version = "-.-.-";
    ReleaseLinks links = built_in_links();  // release archive, download and project pages
    GameRecord record;                      // the game played last
    GameLog* history = nullptr;             // where finished games are recorded; none: not recorded

    explicit App(const Seams& s) : Seams(s) {}
    Screen screen() { return Screen{console, setting, pal}; }
};

}  // namespace numbrook
