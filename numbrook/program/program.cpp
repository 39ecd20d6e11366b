#include "numbrook/program/program.hpp"

#include <new>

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
    std::string err;
    if (app.files.make_dir(rel, &err))
        app.screen().line("Created the missing folder " + rel + ".");
    else
        app.screen().line("[Error] Cannot create the folder " + rel + ": " + err);
}

void ensure_file(App& app, const std::string& rel, std::string_view content,
                 std::string_view what) {
    if (app.files.is_file(rel)) return;
    std::string err;
    if (app.files.create_new(rel, content, &err))
        app.screen().line("Created the missing " + rel + " " + std::string(what) + ".");
    else
        app.screen().line("[Error] Cannot create " + rel + ": " + err);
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
    if (std::string notice = create_missing_presets(app.files); !notice.empty())
        app.screen().line(notice);
    ensure_file(app, "data/country.json", default_country_json(), "from the built-in country list");
}

int run(App& app, const Environment& env) {
    try {
        prepare_folders(app);
        app.config = GameConfig{};
        std::string notice;
        app.setting = load_setting(app.files, &notice);
        app.setting.no_color_env = env.no_color;
        if (!notice.empty()) app.screen().line(notice);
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
        return 1;
    }
    return 0;
}

}  // namespace numbrook
