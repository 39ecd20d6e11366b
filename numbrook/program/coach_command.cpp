#include "numbrook/program/coach_command.hpp"

#include <algorithm>
#include <cmath>

#include "numbrook/game/question.hpp"
#include "numbrook/program/command_history.hpp"
#include "numbrook/program/startup.hpp"
#include "numbrook/records/coach_bar.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/coach_record.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/screens/coach_session.hpp"

namespace numbrook {

namespace {

constexpr double seconds_per_day = 86400;

}  // namespace

FactRange session_range(const CoachOptions& options, const std::optional<HistorySetup>& last) {
    FactRange rule{{Operation::Add, Operation::Mul}, 2, 12};
    if (last) {
        std::vector<Operation> ops;
        for (Operation op : {Operation::Add, Operation::Sub, Operation::Mul, Operation::Div})
            if (last->operations.find(shown_sign(op)) != std::string::npos) ops.push_back(op);
        if (!ops.empty()) rule.ops = std::move(ops);
        const std::optional<Whole> lo = parse_whole(last->range_lo),
                                   hi = parse_whole(last->range_hi);
        if (lo && hi && *lo <= *hi) {
            rule.lo = *lo;
            rule.hi = *hi;
        }
    }
    if (!options.ops.empty()) rule.ops = options.ops;
    if (options.range) {
        rule.lo = options.range->first;
        rule.hi = options.range->second;
    }
    return rule;
}

int coach_command(App& app, const CommandLine& command, Started& started) {
    const CoachOptions& o = command.coach;
    Screen sc = app.screen();

    // The bar: --target, remembered for the sessions after; else the one remembered.
    Noted<double> bar = load_bar(app.files);
    if (o.target) {
        if (*o.target != bar.value || !bar.notice.empty())
            if (const Status saved = save_bar(app.files, *o.target); !saved)
                sc.line("[Error] Could not remember the bar in " + std::string(coach_bar_path) +
                        " (" + saved.reason() + ")");
        bar = {*o.target, {}};
    }
    sc.notice(bar.notice);
    History* h = started.history ? started.history->get() : nullptr;

    const LocalTime now = app.calendar.now();
    const std::int64_t today = day_number(now.year, now.month, now.day);
    const double started_at = static_cast<double>(utc_seconds(now));
    CoachSetup setup;
    std::vector<FactMemory> facts;
    std::optional<HistorySetup> last;
    if (h) {
        Result<std::optional<HistorySetup>> read = last_classic_setup(*h);
        if (read) last = std::move(*read);
        setup.range = session_range(o, last);
        Result<std::vector<FactMemory>> met =
            read ? read_facts(*h, setup.range) : Result<std::vector<FactMemory>>(read.failure());
        if (met) {
            facts = std::move(*met);
        } else {
            sc.line("[Error] Could not read the history (" + met.reason() +
                    "); the session is not recorded");
            h = nullptr;
        }
    } else {
        setup.range = session_range(o, last);
    }
    // The table holds the facts of the range; any beyond what was read are looked up.
    std::optional<FactLookup> lookup;
    CoachScheduler::Known known;
    if (h) {
        lookup.emplace(*h);
        known = [&lookup](const Fact& f) { return lookup->known(f); };
    }
    CoachPlan plan;
    plan.bar = bar.value;
    plan.daily = !o.questions && !o.minutes;
    CoachScheduler scheduler(std::move(facts), started_at, today, setup.range, plan, known);
    setup.questions = o.questions;
    setup.minutes = plan.daily ? std::optional<double>(daily_minutes) : o.minutes;
    setup.daily = plan.daily;
    setup.bar = plan.bar;
    setup.set_aside_at = plan.set_aside_at;
    setup.due = scheduler.due_at_start();
    setup.started_at = started_at;
    setup.day = today;
    const double began = app.clock.now();
    const CoachPlay play = play_coach(app, scheduler, setup);
    const double took = app.clock.now() - began;

    if (h && !play.answers.empty())
        if (const Status added = h->add(coach_history_session(play.answers, app.calendar.now()));
            !added)
            sc.line("[Error] Could not record the session in the history (" + added.reason() + ")");
    const double ended_at = started_at + took;
    CoachSummary summary = summarise(play.answers);
    summary.due_tomorrow = scheduler.due_by(ended_at + seconds_per_day);
    summary.due_in_a_week = scheduler.due_by(ended_at + 7 * seconds_per_day);
    show_coach_summary(sc, summary);
    if (plan.daily) {
        // Today's practice ends with the days in a row and the time a day that keeps up.
        const double per_question =
            play.answers.empty() ? plan.bar + 1 : took / static_cast<double>(play.answers.size());
        sc.line("Done for today");
        if (h)
            if (const Result<std::int64_t> streak = coach_streak(*h, today))
                sc.line("Days practised in a row: " + whole_text(whole_i64(*streak)));
        const auto minutes =
            static_cast<std::int64_t>(std::ceil(scheduler.minutes_a_day(per_question)));
        sc.line("Minutes a day that keep the due facts current: " + whole_text(whole_i64(minutes)));
    }
    return 0;
}

int run_coach(App& app, const CommandLine& command) {
    return run_command(app, command, Environment{}, app.console);
}

}  // namespace numbrook
