#include "numbrook/program/coach_command.hpp"

#include "numbrook/game/question.hpp"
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
        const std::optional<Whole> lo = parse_whole(last->range_lo), hi = parse_whole(last->range_hi);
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

int run_coach(App& app, const CommandLine& command) {
    const CoachOptions& o = command.coach;
    Noted<Settings> setting = load_setting(app.files);
    app.setting = std::move(setting.value);
    app.pal = change_col(app.setting);
    Screen sc = app.screen();
    sc.notice(setting.notice);

    HistoryOpening opening;
    std::unique_ptr<History> h;
    if (const Status made = app.files.make_dir("data"); !made)
        opening.problem = "[Error] Cannot create the folder data: " + made.reason();
    else
        h = History::open(app.files, HistoryAccess::Record, opening);
    if (!opening.problem.empty()) sc.line(opening.problem + "; the session is not recorded");

    const LocalTime now = app.calendar.now();
    const std::int64_t today = day_number(now.year, now.month, now.day);
    std::vector<FactState> facts;
    std::optional<HistorySetup> last;
    if (h) {
        Result<std::vector<FactState>> met = read_facts(*h, o.ops);
        Result<std::optional<HistorySetup>> setup = last_classic_setup(*h);
        if (met && setup) {
            facts = std::move(*met);
            last = std::move(*setup);
        } else {
            sc.line("[Error] Could not read the history (" + (met ? setup.reason() : met.reason()) +
                    "); the session is not recorded");
            h.reset();
        }
    }
    CoachScheduler scheduler(std::move(facts), today, new_fact_rule(o, last));

    std::optional<TimeTargets> targets;
    if (h) targets.emplace(h->database());
    CoachSetup setup{o.questions, o.minutes, o.target, [&targets](const Fact& f) {
                         if (!targets) return longest_target;
                         return targets->target(f.op, fact_digits(f)).value_or(longest_target);
                     }};
    if (!o.questions && !o.minutes) setup.questions = default_coach_questions;
    const CoachPlay play = play_coach(app, scheduler, setup);

    if (h && !play.answers.empty())
        if (const Status added = h->add(coach_history_session(play.answers, app.calendar.now()));
            !added)
            sc.line("[Error] Could not record the session in the history (" + added.reason() + ")");
    CoachSummary summary = summarise(play.answers);
    summary.due_tomorrow = scheduler.due_by(today + 1);
    summary.due_in_a_week = scheduler.due_by(today + 7);
    show_coach_summary(sc, summary);
    return 0;
}

}  // namespace numbrook
