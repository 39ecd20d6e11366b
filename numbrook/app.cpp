/*
 * Takes the program from start-up to exit. run() fills in missing folders and files, loads
 * settings, palette and profile into the shared App, then hands it to main_loop(), which moves
 * between title, options, rounds and results until Exit. An EndOfInput thrown along the way also
 * ends the run with status 0.
 */
#include "numbrook/app.hpp"

#include "numbrook/game.hpp"
#include "numbrook/game_options.hpp"
#include "numbrook/present/default_data.hpp"
#include "numbrook/title_menu.hpp"

namespace numbrook {

namespace {

// A failure is only reported; start-up goes on without the folder.
void ensure_dir(App& app, const std::string& rel) {
    if (app.files.is_dir(rel)) return;
    std::string err;
    if (app.files.make_dir(rel, &err))
        app.screen().line("Created the missing folder " + rel + ".");
    else
        app.screen().line("[Error] Cannot create the folder " + rel + ": " + err);
}

void ensure_file(App& app, const std::string& rel, std::string_view content,
                 std::string_view what) {
    // An existing file is kept whatever it holds, so changed data survives the next start.
    if (app.files.is_file(rel)) return;
    std::string err;
    if (app.files.create_new(rel, content, &err))
        app.screen().line("Created the missing " + rel + " " + std::string(what) + ".");
    else
        app.screen().line("[Error] Cannot create " + rel + ": " + err);
}

// The main loop: title menu, game options menu and games, until Exit.
void main_loop(App& app) {
    // Stays 0 after a game, so the results lead to the options menu, not the title; Back sets it
    // to 1 again.
    int title_screen = 1;
    for (;;) {
        int start_key = 0;
        int exit_key = 0;
        for (;;) {
            if (title_screen == 1) {
                TitleResult t = title_menu(app);
                if (t == TitleResult::Again) continue;
                if (t == TitleResult::Exit) exit_key = 1;
                if (t == TitleResult::Play) title_screen = 0;
            }
            if (exit_key == 1) return;
            OptionsResult r = game_options_menu(app);
            if (r == OptionsResult::Back) title_screen = 1;
            if (r == OptionsResult::Start) start_key = 1;
            if (start_key == 1) break;
        }
        play_rounds(app);
        results_screen(app);
    }
}

}  // namespace

void prepare_folders(App& app) {
    // Comes before the files below, which go inside it.
    ensure_dir(app, "data");
    ensure_dir(app, "saves");
    ensure_file(app, "data/preset_data.json", default_preset_json(), "with five empty slots");
    ensure_file(app, "data/country.json", default_country_json(), "from the built-in country list");
}

int run(App& app) {
    try {
        prepare_folders(app);
        app.config = GameConfig{};
        // The palette is made from the settings and the profile loader takes both, so this order
        // matters.
        app.setting = load_setting(app.files, app.console);
        app.pal = change_col(app.setting);
        app.lastest_version = "-.-.-";
        app.player = load_profile(app.console, app.files, app.setting, app.pal);
        main_loop(app);
    } catch (const EndOfInput&) {
        // End of input or Ctrl-C: leave on a fresh line.
        app.console.write("\n");
    }
    return 0;
}

}  // namespace numbrook
