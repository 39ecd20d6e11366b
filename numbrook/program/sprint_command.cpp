#include "numbrook/program/sprint_command.hpp"

#include <algorithm>

#include "numbrook/game/sprint_daily.hpp"
#include "numbrook/program/command_history.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/sprint_record.hpp"
#include "numbrook/screens/sprint_race.hpp"

namespace numbrook {

namespace {

// A whole number from lo to hi.
std::optional<std::int64_t> number_argument(const std::string& text, std::int64_t lo,
                                            std::int64_t hi) {
    const std::optional<Whole> w = parse_whole(text);
    if (!w || *w < whole_i64(lo) || *w > whole_i64(hi)) return std::nullopt;
    return get_i64(*w);
}

// The local day of now.
std::int64_t today(Calendar& calendar) {
    const LocalTime now = calendar.now();
    return day_number(now.year, now.month, now.day);
}

}  // namespace

std::optional<std::string> read_sprint_args(std::span<const std::string> args, CommandLine& c) {
    const Command& sprint = command_for(Request::Sprint);
    SprintOptions& o = c.sprint;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const Flag* f = sprint.flag(a);
        if (f == nullptr) return "unexpected argument '" + shown_argument(a) + "'";
        const std::size_t values = f->value_count();
        if (i + values >= args.size())
            return a + (values == 2 ? " needs two numbers" : " needs a value");
        if (values == 0) {
            o.daily = true;
            continue;
        }
        const std::string& v = args[i + 1];
        if (a == "--seconds") {
            const std::optional<std::int64_t> s =
                number_argument(v, sprint_fewest_seconds, sprint_most_seconds);
            if (!s)
                return "--seconds takes a whole number from " +
                       std::to_string(sprint_fewest_seconds) + " to " +
                       std::to_string(sprint_most_seconds) + ", not '" + shown_argument(v) + "'";
            o.setup.seconds = *s;
        } else if (a == "--ops") {
            std::optional<std::vector<Operation>> ops = operations_argument(v);
            if (!ops) return "invalid operations '" + shown_argument(v) + "' (any of + - x /)";
            o.setup.ops = std::move(*ops);
        } else {
            const std::string& w = args[i + 2];
            const std::optional<std::int64_t> lo = number_argument(v, 0, sprint_largest_number),
                                              hi = number_argument(w, 0, sprint_largest_number);
            if (!lo || !hi || *lo > *hi)
                return "invalid range '" + shown_argument(v) + " " + shown_argument(w) +
                       "' (two whole numbers from 0 to " + std::to_string(sprint_largest_number) +
                       ", the lower first)";
            o.setup.range = SprintRange{*lo, *hi};
        }
        i += values;
    }
    const bool divides =
        std::find(o.setup.ops.begin(), o.setup.ops.end(), Operation::Div) != o.setup.ops.end();
    if (divides && o.setup.range && o.setup.range->hi == 0)
        return std::string("a range of 0 alone has no divisor for \u00f7");
    return std::nullopt;
}

int sprint_command(App& app, const CommandLine& command, Started& started) {
    const SprintOptions& options = command.sprint;
    Screen sc = app.screen();
    History* h = started.history ? started.history->get() : nullptr;
    std::int64_t day = today(app.calendar);
    SprintBests bests;
    if (h) {
        Result<SprintBests> read = read_sprint_bests(*h, options.setup, day);
        if (read) {
            bests = std::move(*read);
        } else {
            sc.line("[Error] Could not read the history (" + read.reason() +
                    "); the sprint is not recorded");
            h = nullptr;
        }
    }
    sc.open("Sprint");
    sc.line(sprint_setup_text(options.setup) +
            (options.daily ? ", the questions of " + day_text(day) : ""));
    for (;;) {
        std::optional<DailyDraws> daily;
        if (options.daily) daily.emplace(sprint_daily_seed(day_text(day), options.setup));
        Random& draws = daily ? static_cast<Random&>(*daily) : app.random;
        const SprintRace race =
            run_sprint_race(app, options.setup, draws, options.daily, day_text(day));
        // A race without an answer is nothing to keep.
        if (h && !race.answers.empty())
            if (const Status added = h->add(sprint_history_session(race, app.calendar.now()));
                !added)
                sc.line("[Error] Could not record the sprint in the history (" + added.reason() +
                        ")");
        show_sprint_end(app, race, bests);
        bests = with_race(bests, race);
        if (!race.finished || !sprint_again(app)) return 0;
        day = today(app.calendar);
        sc.line();
    }
}

int run_sprint(App& app, const CommandLine& command, const Environment& env) {
    return run_command(app, command, env, app.console);
}

}  // namespace numbrook
