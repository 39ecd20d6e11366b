#include "numbrook/program/sprint_command.hpp"

#include <algorithm>
#include <optional>

#include "numbrook/game/sprint_daily.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/records/sprint_record.hpp"
#include "numbrook/screens/sprint_race.hpp"

namespace numbrook {

namespace {

// An argument as it may be shown on a terminal: control characters become '?'.
std::string shown_argument(const std::string& arg) {
    std::string s = arg;
    for (char& c : s) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) c = '?';
    }
    return s;
}

std::string misuse(const std::string& what) {
    return "numbrook sprint: " + what + " (numbrook --help tells more)\n";
}

// A whole number from lo to hi.
std::optional<std::int64_t> number_argument(const std::string& text, std::int64_t lo,
                                            std::int64_t hi) {
    const std::optional<Whole> w = parse_whole(text);
    if (!w || *w < whole_i64(lo) || *w > whole_i64(hi)) return std::nullopt;
    return get_i64(*w);
}

// The operations named by a text of + - x / (also * and ÷), in the order add, sub, mul, div.
std::optional<std::vector<Operation>> operations_argument(const std::string& text) {
    bool on[4] = {false, false, false, false};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            on[0] = true;
        } else if (c == '-') {
            on[1] = true;
        } else if (c == 'x' || c == '*') {
            on[2] = true;
        } else if (c == '/') {
            on[3] = true;
        } else if (text.compare(i, 2, "\u00f7") == 0) {
            on[3] = true;
            ++i;
        } else {
            return std::nullopt;
        }
    }
    std::vector<Operation> ops;
    for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div})
        if (on[static_cast<int>(op)]) ops.push_back(op);
    if (ops.empty()) return std::nullopt;
    return ops;
}

// The local day of now.
std::int64_t today(Calendar& calendar) {
    const LocalTime now = calendar.now();
    return day_number(now.year, now.month, now.day);
}

}  // namespace

std::variant<SprintOptions, std::string> read_sprint_arguments(
    const std::vector<std::string>& args) {
    SprintOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--daily") {
            o.daily = true;
            continue;
        }
        if (a != "--seconds" && a != "--ops" && a != "--range")
            return misuse("unexpected argument '" + shown_argument(a) + "'");
        const std::size_t values = a == "--range" ? 2 : 1;
        if (i + values >= args.size())
            return misuse(a + (values == 2 ? " needs two numbers" : " needs a value"));
        const std::string& v = args[i + 1];
        if (a == "--seconds") {
            const std::optional<std::int64_t> s =
                number_argument(v, sprint_fewest_seconds, sprint_most_seconds);
            if (!s)
                return misuse("--seconds takes a whole number from " +
                              std::to_string(sprint_fewest_seconds) + " to " +
                              std::to_string(sprint_most_seconds) + ", not '" + shown_argument(v) +
                              "'");
            o.setup.seconds = *s;
        } else if (a == "--ops") {
            std::optional<std::vector<Operation>> ops = operations_argument(v);
            if (!ops)
                return misuse("invalid operations '" + shown_argument(v) + "' (any of + - x /)");
            o.setup.ops = std::move(*ops);
        } else {
            const std::string& w = args[i + 2];
            const std::optional<std::int64_t> lo = number_argument(v, 0, sprint_largest_number),
                                              hi = number_argument(w, 0, sprint_largest_number);
            if (!lo || !hi || *lo > *hi)
                return misuse("invalid range '" + shown_argument(v) + " " + shown_argument(w) +
                              "' (two whole numbers from 0 to " +
                              std::to_string(sprint_largest_number) + ", the lower first)");
            o.setup.range = SprintRange{*lo, *hi};
        }
        i += values;
    }
    const bool divides =
        std::find(o.setup.ops.begin(), o.setup.ops.end(), Operation::Div) != o.setup.ops.end();
    if (divides && o.setup.range && o.setup.range->hi == 0)
        return misuse("a range of 0 alone has no divisor for ÷");
    return o;
}

int run_sprint(App& app, const SprintOptions& options, bool no_color) {
    Noted<Settings> setting = load_setting(app.files);
    app.setting = std::move(setting.value);
    app.setting.no_color_env = no_color;
    app.pal = change_col(app.setting);
    Screen sc = app.screen();
    sc.notice(setting.notice);

    OpenedHistory opening;
    if (const Status made = app.files.make_dir("data"); !made)
        opening.problem = "[Error] Cannot create the folder data: " + made.reason();
    else
        opening = History::open(app.files, HistoryAccess::Record);
    if (!opening.problem.empty()) sc.line(opening.problem + "; the sprint is not recorded");
    std::unique_ptr<History> h = std::move(opening.history);

    std::int64_t day = today(app.calendar);
    SprintBests bests;
    if (h) {
        Result<SprintBests> read = read_sprint_bests(*h, options.setup, day);
        if (read) {
            bests = std::move(*read);
        } else {
            sc.line("[Error] Could not read the history (" + read.reason() +
                    "); the sprint is not recorded");
            h.reset();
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

}  // namespace numbrook
