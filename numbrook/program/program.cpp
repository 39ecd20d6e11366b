#include "numbrook/program/program.hpp"

#include <new>

#include "numbrook/program/history_commands.hpp"
#include "numbrook/records/default_data.hpp"
#include "numbrook/records/presets.hpp"
#include "numbrook/screens/first_run_wizard.hpp"
#include "numbrook/screens/game_options.hpp"
#include "numbrook/screens/results.hpp"
#include "numbrook/screens/rounds.hpp"
#include "numbrook/screens/title_menu.hpp"

namespace numbrook {

namespace {

void ensure_dir(App& app, const std::string& rel) {
    if (app.files.is_dir(rel)) return;
    if (const Status made = app.files.make_dir(rel); made)
        app.screen().line("Created the missing folder " + rel + ".");
    else
        app.screen().line("[Error] Cannot create the folder " + rel + ": " + made.reason());
}

void ensure_file(App& app, const std::string& rel, std::string_view content,
                 std::string_view what) {
    if (app.files.is_file(rel)) return;
    if (const Status made = app.files.create_new(rel, content); made)
        app.screen().line("Created the missing " + rel + " " + std::string(what) + ".");
    else
        app.screen().line("[Error] Cannot create " + rel + ": " + made.reason());
}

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

void prepare_folders(App& app) {
    ensure_dir(app, "data");
    ensure_dir(app, "saves");
    // Temporary files of writes that a crash cut short: the files they were for are whole.
    app.files.remove_leftovers("data");
    app.files.remove_leftovers("saves");
    app.screen().notice(create_missing_presets(app.files).notice);
    ensure_file(app, "data/country.json", default_country_json(), "from the built-in country list");
}

int run(App& app, StartOptions options) {
    std::unique_ptr<History> history;
    try {
        prepare_folders(app);
        if (options.record_history) {
            history = open_history_for_play(app);
            app.history = history.get();
        }
        app.config = GameConfig{};
        Noted<Settings> setting = load_setting(app.files);
        app.setting = std::move(setting.value);
        app.setting.no_color_env = options.no_color;
        app.screen().notice(setting.notice);
        app.pal = change_col(app.setting);
        app.lastest_version = "-.-.-";
        Screen screen = app.screen();
        app.player = load_profile(screen, app.files);
        main_loop(app);
    } catch (const EndOfInput&) {
        // End of input or Ctrl-C: leave on a fresh line.
        app.console.write("\n");
    } catch (const std::bad_alloc&) {
        // Files are read within limits that fit them; this is the last guard all the same.
        app.console.write("\n[Error] Out of memory; the game ends here\n");
        app.history = nullptr;
        return 1;
    }
    app.history = nullptr;
    return 0;
}

}  // namespace numbrook
