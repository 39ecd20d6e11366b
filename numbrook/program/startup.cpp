#include "numbrook/program/startup.hpp"

#include <new>
#include <optional>

#include "numbrook/program/command_history.hpp"
#include "numbrook/program/commands.hpp"
#include "numbrook/records/default_data.hpp"
#include "numbrook/records/presets.hpp"
#include "numbrook/screens/first_run_wizard.hpp"

namespace numbrook {

namespace {

void ensure_dir(Screen& sc, Files& files, const std::string& rel) {
    if (files.is_dir(rel)) return;
    if (const Status made = files.make_dir(rel); made)
        sc.line("Created the missing folder " + rel + ".");
    else
        sc.line("[Error] Cannot create the folder " + rel + ": " + made.reason());
}

void ensure_file(Screen& sc, Files& files, const std::string& rel, std::string_view content,
                 std::string_view what) {
    if (files.is_file(rel)) return;
    if (const Status made = files.create_new(rel, content); made)
        sc.line("Created the missing " + rel + " " + std::string(what) + ".");
    else
        sc.line("[Error] Cannot create " + rel + ": " + made.reason());
}

// The temporary files of writes that a crash cut short: the files they were for are whole.
void remove_leftovers(Files& files) {
    files.remove_leftovers("data");
    files.remove_leftovers("saves");
}

// The folders as the row asks; false when data/ is missing and could not be made (its line
// said so, and that the history cannot be used).
bool prepare(Screen& sc, Files& files, const StartNeeds& needs) {
    switch (needs.folders) {
        case FolderUse::LeftAlone:
            return true;
        case FolderUse::Data:
            if (const Status made = files.make_dir("data"); !made) {
                std::string line = "[Error] Cannot create the folder data: " + made.reason();
                if (!needs.without_history.empty()) line.append("; ").append(needs.without_history);
                sc.line(line);
                return false;
            }
            remove_leftovers(files);
            return true;
        case FolderUse::Game:
            ensure_dir(sc, files, "data");
            ensure_dir(sc, files, "saves");
            remove_leftovers(files);
            sc.notice(create_missing_presets(files).notice);
            ensure_file(sc, files, "data/country.json", default_country_json(),
                        "from the built-in country list");
            return true;
    }
    return true;
}

// The settings and palette as the row asks, NO_COLOR applied.
void load_settings(App& app, Screen& sc, const StartNeeds& needs, const Environment& env) {
    switch (needs.settings) {
        case SettingsUse::Defaults:
            app.setting = default_settings(app.files.root());
            break;
        case SettingsUse::Read:
            if (!app.files.is_file(setting_path)) {
                app.setting = default_settings(app.files.root());
                break;
            }
            [[fallthrough]];
        case SettingsUse::ReadOrCreate: {
            Noted<Settings> setting = load_setting(app.files);
            app.setting = std::move(setting.value);
            sc.notice(setting.notice);
            break;
        }
    }
    app.setting.no_color_env = env.no_color;
    if ((needs.colour_at_terminal_only && !env.output_is_terminal) ||
        (needs.plain_on_dumb_terminal && env.dumb_terminal))
        app.setting.set(SettingKey::NoColor, true);
    app.pal = change_col(app.setting);
}

// Start-up in the order of StartNeeds, then the work; the exit status.
int start_and_run(App& app, const CommandLine& c, const Environment& env, Console& lines,
                  std::optional<CommandHistory>& history) {
    const Command& command = command_for(c.request);
    const StartNeeds& needs = command.needs;
    Screen plain{lines, app.setting, app.pal};
    const bool folders = prepare(plain, app.files, needs);
    const bool wants_history =
        needs.history != HistoryUse::None && (c.request != Request::Play || c.record_history);
    if (wants_history) {
        history.emplace(
            app.files,
            needs.history == HistoryUse::Read ? HistoryAccess::Read : HistoryAccess::Record, lines,
            std::string(needs.without_history), app.clock, app.console);
        bool usable = false;
        if (folders)
            usable = history->look();
        else
            history->refuse();
        if (!usable && needs.fails_without_history) return 1;
        if (usable && needs.history == HistoryUse::Record) app.history = &*history;
    }
    load_settings(app, plain, needs, env);
    if (needs.profile) {
        Screen screen = app.screen();
        app.player = load_profile(screen, app.files);
    }
    Started started{lines, history ? &*history : nullptr};
    return command.run(app, c, started);
}

}  // namespace

int run_command(App& app, const CommandLine& c, const Environment& env, Console& errors) {
    Console& lines = command_for(c.request).needs.lines_to_errors ? errors : app.console;
    std::optional<CommandHistory> history;
    int status = 0;
    try {
        status = start_and_run(app, c, env, lines, history);
    } catch (const EndOfInput&) {
        // End of input or Ctrl-C: leave on a fresh line.
        app.console.write("\n");
    } catch (const std::bad_alloc&) {
        // Files are read within limits that fit them; this is the last guard all the same.
        lines.write("\n[Error] Out of memory; the game ends here\n");
        status = 1;
    }
    app.history = nullptr;
    if (history) history->close();
    return status;
}

}  // namespace numbrook
