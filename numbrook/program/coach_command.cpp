#include "numbrook/program/coach_command.hpp"

#include "numbrook/game/question.hpp"
#include "numbrook/program/command_history.hpp"
#include "numbrook/program/startup.hpp"
#include "numbrook/records/coach_facts.hpp"
#include "numbrook/records/coach_record.hpp"
#include "numbrook/records/history.hpp"
#include "numbrook/screens/coach_session.hpp"

namespace numbrook {

NewFactRule new_fact_rule(const CoachOptions& options, const std::optional<HistorySetup>& last) {
    NewFactRule rule{{Operation::Add, Operation::Mul}, 2, 12};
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
    History* h = started.history->get();

    const LocalTime now = app.calendar.now();
    const std::int64_t today = day_number(now.year, now.month, now.day);
    std::vector<FactState> facts;
    std::optional<HistorySetup> last;
    FactCount count;
    if (h) {
        Result<std::vector<FactState>> met = read_facts(*h, o.ops, today);
        Result<std::optional<HistorySetup>> setup = last_classic_setup(*h);
        Result<FactCount> counted = count_facts(*h, o.ops, today);
        if (met && setup && counted) {
            facts = std::move(*met);
            last = std::move(*setup);
            count = *counted;
        } else {
            const std::string& why =
                !met ? met.reason() : (!setup ? setup.reason() : counted.reason());
            sc.line("[Error] Could not read the history (" + why +
                    "); the session is not recorded");
            h = nullptr;
        }
    }
    // The table holds the most urgent and the weakest facts; the rest are looked up.
    std::optional<FactLookup> lookup;
    CoachScheduler::Known known;
    if (h) {
        lookup.emplace(*h);
        known = [&lookup](const Fact& f) { return lookup->known(f); };
    }
    CoachScheduler scheduler(std::move(facts), today, new_fact_rule(o, last), known);

    std::optional<TimeTargets> targets;
    if (h) targets.emplace(h->database());
    CoachSetup setup{o.questions,
                     o.minutes,
                     o.target,
                     [&targets](const Fact& f) {
                         if (!targets) return longest_target;
                         return targets->target(f.op, fact_digits(f)).value_or(longest_target);
                     },
                     count.met,
                     count.due};
    if (!o.questions && !o.minutes) setup.questions = default_coach_questions;
    const CoachPlay play = play_coach(app, scheduler, setup);

    bool holds_session = h != nullptr;
    if (h && !play.answers.empty())
        if (const Status added = h->add(coach_history_session(play.answers, app.calendar.now()));
            !added) {
            sc.line("[Error] Could not record the session in the history (" + added.reason() + ")");
            holds_session = false;
        }
    // Due counts from the history when it holds the session, else from the session's table.
    const auto due_by = [&](std::int64_t day) {
        if (holds_session)
            if (const Result<FactCount> n = count_facts(*h, o.ops, day))
                return static_cast<std::size_t>(n->due);
        return scheduler.due_by(day);
    };
    CoachSummary summary = summarise(play.answers);
    summary.due_tomorrow = due_by(today + 1);
    summary.due_in_a_week = due_by(today + 7);
    show_coach_summary(sc, summary);
    return 0;
}

int run_coach(App& app, const CommandLine& command) {
    return run_command(app, command, Environment{}, app.console);
}

}  // namespace numbrook
