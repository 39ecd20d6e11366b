#include "numbrook/program/history_commands.hpp"

#include "numbrook/program/command_history.hpp"
#include "numbrook/program/startup.hpp"
#include "numbrook/records/coach_bar.hpp"
#include "numbrook/records/history_csv.hpp"
#include "numbrook/records/history_import.hpp"
#include "numbrook/records/history_report.hpp"
#include "numbrook/records/report_json.hpp"
#include "numbrook/records/sha256.hpp"
#include "numbrook/screens/progress_report.hpp"
#include "numbrook/text/terminal_text.hpp"

namespace numbrook {

namespace {

// The most a saved game may hold to be imported.
constexpr std::size_t max_saved_game = 64 << 20;

// One line about a file: imported, skipped, or why not; false when it was not imported.
bool import_one(History& h, Files& files, const std::string& path, Console& out) {
    const std::string name = one_line(path);
    const Result<std::string> data = files.read(path, max_saved_game);
    if (!data) {
        out.write("[Error] Could not read " + name + " (" + data.reason() + ")\n");
        return false;
    }
    const std::string digest = sha256_hex(*data);
    const Result<bool> known = h.has_source(digest);
    if (!known) {
        out.write("[Error] Could not read the history (" + known.reason() + ")\n");
        return false;
    }
    if (*known) {
        out.write("Skipped " + name + ": imported before\n");
        return true;
    }
    const Result<ImportedGame> game = import_saved_game(*data, digest);
    if (!game) {
        out.write("[Error] " + name + " is not a saved game (" + one_line(game.reason()) + ")\n");
        return false;
    }
    // The same game, recorded when it was played or imported from its other form.
    const Result<bool> there = h.has_game(game->session, *game);
    if (!there) {
        out.write("[Error] Could not read the history (" + there.reason() + ")\n");
        return false;
    }
    if (*there) {
        out.write("Skipped " + name + ": the same game is in the history already\n");
        return true;
    }
    if (const Status added = h.add(game->session, *game); !added) {
        out.write("[Error] Could not record " + name + " in the history (" + added.reason() +
                  ")\n");
        return false;
    }
    out.write("Imported " + name + ": " + std::to_string(game->size()) +
              (game->size() == 1 ? " question\n" : " questions\n"));
    return true;
}

}  // namespace

int stats_command(App& app, const CommandLine& command, Started& started) {
    Console& errors = started.errors;
    History* h = started.history->get();
    if (h == nullptr && !started.history->missing()) return 1;
    if (command.format == ReportFormat::Csv) {
        if (h == nullptr) {
            app.console.write(history_csv_header);
            return 0;
        }
        // The rows end as soon as their output is gone (a closed pipe, a full disk).
        const Status read = history_csv(*h, command.since, [&app](std::string_view text) {
            app.console.write(text);
            return !app.console.output_fault();
        });
        if (!read) errors.write("[Error] Could not read the history (" + read.reason() + ")\n");
        return read ? 0 : 1;
    }
    const LocalTime now = app.calendar.now();
    const std::int64_t today = day_number(now.year, now.month, now.day);
    // Fluency is read against the player's bar; the facts due by the end of the local day.
    const Noted<double> bar = load_bar(app.files);
    if (!bar.notice.empty()) errors.write(bar.notice + "\n");
    const double due_by = static_cast<double>((today + 1) * 86400 - now.utc_offset_minutes * 60);
    const Result<ProgressReport> rep =
        progress_report(h, ReportAsk{command.since, today, due_by, bar.value});
    if (!rep) {
        errors.write("[Error] Could not read the history (" + rep.reason() + ")\n");
        return 1;
    }
    if (command.format == ReportFormat::Json) {
        app.console.write(report_json(*rep));
        return 0;
    }
    Screen sc = app.screen();
    show_progress_report(sc, *rep);
    return 0;
}

int import_command(App& app, const CommandLine& command, Started& started) {
    History* h = started.history->get();
    if (h == nullptr) return 1;
    bool all = true;
    for (const std::string& path : command.files) {
        // Ctrl-C (during a wait for another Numbrook, say) ends the import.
        if (app.console.interrupted()) return 1;
        all = import_one(*h, app.files, path, app.console) && all;
        // Each file's line is shown when its file is done; once no one can read them, the
        // files left are not imported.
        app.console.flush();
        if (app.console.output_fault()) return 1;
    }
    return all ? 0 : 1;
}

int run_stats(App& app, const CommandLine& command, bool colour, Console& errors) {
    return run_command(app, command, Environment{.output_is_terminal = colour}, errors);
}

int run_import(App& app, const CommandLine& command) {
    return run_command(app, command, Environment{}, app.console);
}

}  // namespace numbrook
