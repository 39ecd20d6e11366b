// The program-wide state of one run, start-up and the main loop.
#pragma once

#include <optional>
#include <string>

#include "nb_lib/key_events.hpp"
#include "numbrook/game/game_config.hpp"
#include "numbrook/game/game_record.hpp"
#include "numbrook/game/release_links.hpp"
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

struct App {
    Console& console;
    Clock& clock;
    Calendar& calendar;
    Random& random;
    Files& files;
    Https& https;
    nb_lib::KeyEvents& keys;

    Settings setting;
    Palette pal;
    std::optional<Player> player;  // set by start-up
    GameConfig config;
    std::string lastest_version = "-.-.-";
    ReleaseLinks links = built_in_links();  // release archive, download and project pages
    GameRecord record;                      // the game played last

    explicit App(const Seams& s)
        : console(s.console),
          clock(s.clock),
          calendar(s.calendar),
          random(s.random),
          files(s.files),
          https(s.https),
          keys(s.keys) {}
    Screen screen() { return Screen{console, setting, pal}; }
};

// Creates what is missing of the data and saves folders from the built-in defaults, and
// removes the temporary files that writes cut short by a crash left there.
void prepare_folders(App& app);
// Start-up in order (settings, palette, profile), then the main loop until Exit.
// Returns the exit status; end of input ends it with 0.
int run(App& app);

}  // namespace numbrook
