#include "numbrook/program/program.hpp"

#include "numbrook/program/startup.hpp"
#include "numbrook/screens/game_options.hpp"
#include "numbrook/screens/results.hpp"
#include "numbrook/screens/rounds.hpp"
#include "numbrook/screens/title_menu.hpp"

namespace numbrook {

namespace {

// Where the main loop goes next.
enum class Next { Title, GameOptions, Game, End };

// The title menu, the game options menu and games, until Exit. After a game the player is
// back in the game options menu, not in the title menu.
void main_loop(App& app) {
    Next next = Next::Title;
    for (;;) {
        switch (next) {
            case Next::Title:
                switch (title_menu(app)) {
                    case TitleChoice::Play:
                        next = Next::GameOptions;
                        break;
                    case TitleChoice::Exit:
                        next = Next::End;
                        break;
                }
                break;
            case Next::GameOptions:
                switch (game_options_menu(app)) {
                    case OptionsChoice::Start:
                        next = Next::Game;
                        break;
                    case OptionsChoice::Back:
                        next = Next::Title;
                        break;
                    case OptionsChoice::Redraw:
                        break;
                }
                break;
            case Next::Game:
                play_rounds(app);
                results_screen(app);
                next = Next::GameOptions;
                break;
            case Next::End:
                return;
        }
    }
}

}  // namespace

int game_command(App& app, const CommandLine&, Started&) {
    app.config = GameConfig{};
    app.lastest_version = "-.-.-";
    main_loop(app);
    return 0;
}

int run(App& app, StartOptions options) {
    CommandLine c;
    c.record_history = options.record_history;
    return run_command(app, c, Environment{.no_color = options.no_color}, app.console);
}

}  // namespace numbrook
