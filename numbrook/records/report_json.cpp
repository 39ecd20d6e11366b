#include "numbrook/records/report_json.hpp"

#include <cmath>

#include "numbrook/text/json.hpp"

namespace numbrook {

namespace {

// A number of the history; null for one that is no finite number (a history another program
// wrote), which RFC 8259 has no words for.
JsonValue number(double x) {
    return std::isfinite(x) ? json_real(x) : JsonValue{};
}

JsonValue optional_text(const std::optional<std::string>& s) {
    return s ? json_string(*s) : JsonValue{};
}

JsonValue date(std::int64_t day) {
    return json_string(day_text(day));
}

// Right answers as a percentage of the questions; null without questions.
JsonValue accuracy(std::int64_t right, std::int64_t questions) {
    if (questions == 0) return {};
    return number(100.0 * static_cast<double>(right) / static_cast<double>(questions));
}

JsonValue group(const GroupFigures& g, bool by_operation) {
    JsonValue v = json_object();
    if (by_operation)
        v.add("operation", json_string(g.operation));
    else
        v.add("digits", json_whole(g.digits));
    v.add("questions", json_whole(g.questions));
    v.add("right", json_whole(g.right));
    v.add("accuracy", accuracy(g.right, g.questions));
    v.add("median_seconds", number(g.median));
    v.add("right_median_seconds", g.right_median ? number(*g.right_median) : JsonValue{});
    return v;
}

JsonValue share(std::int64_t part, std::int64_t whole) {
    return accuracy(part, whole);
}

JsonValue fluency_map(const FluencyMap& m) {
    JsonValue v = json_object();
    v.add("operation", json_string(m.operation));
    v.add("map_facts", json_whole(m.size()));
    v.add("fluent", json_whole(m.fluent));
    v.add("fluent_share", share(m.fluent, m.size()));
    JsonValue rows = json_array(), columns = json_array(), facts = json_array();
    for (std::int64_t r : m.rows) rows.array.push_back(json_whole(r));
    for (std::int64_t c : m.columns) columns.array.push_back(json_whole(c));
    v.add("rows", std::move(rows));
    v.add("columns", std::move(columns));
    for (const FactFluency& f : m.facts) {
        JsonValue fact = json_object();
        fact.add("operand1", json_string(f.operand1));
        fact.add("operand2", json_string(f.operand2));
        fact.add("state", json_string(fluency_name(f.state)));
        facts.array.push_back(std::move(fact));
    }
    v.add("facts", std::move(facts));
    v.add("beyond_map_met", json_whole(m.beyond_met));
    return v;
}

JsonValue speed(const ProgressReport& rep) {
    JsonValue v = json_object();
    v.add("stretch", json_string(stretch_name(rep.stretch)));
    JsonValue series = json_array();
    for (const SpeedSeries& s : rep.speed) {
        JsonValue one = json_object();
        one.add("operation", json_string(s.operation));
        JsonValue points = json_array();
        for (const SpeedPoint& p : s.points) {
            JsonValue point = json_object();
            point.add("date", date(p.day));
            point.add("median_seconds", p.median ? number(*p.median) : JsonValue{});
            point.add("right", json_whole(p.right));
            points.array.push_back(std::move(point));
        }
        one.add("points", std::move(points));
        series.array.push_back(std::move(one));
    }
    v.add("series", std::move(series));
    return v;
}

}  // namespace

std::string report_json(const ProgressReport& rep) {
    JsonValue doc = json_object();
    doc.add("since", rep.since ? date(*rep.since) : JsonValue{});
    doc.add("today", date(rep.today));
    doc.add("games", json_whole(rep.games));
    doc.add("questions", json_whole(rep.questions));
    doc.add("right", json_whole(rep.right));
    doc.add("accuracy", accuracy(rep.right, rep.questions));
    JsonValue kinds = json_object();
    kinds.add("classic", json_whole(rep.sessions.classic));
    kinds.add("coach", json_whole(rep.sessions.coach));
    kinds.add("sprint", json_whole(rep.sessions.sprint));
    doc.add("sessions_by_kind", std::move(kinds));
    doc.add("coach_sessions", json_whole(rep.coach_sessions));
    doc.add("streak_days", json_whole(rep.streak));
    doc.add("facts_due_today", json_whole(rep.facts_due));
    doc.add("bar_seconds", number(rep.bar));
    JsonValue days = json_array();
    for (const DayFigures& d : rep.calendar) {
        JsonValue v = json_object();
        v.add("date", date(d.day));
        v.add("games", json_whole(d.games));
        v.add("questions", json_whole(d.questions));
        days.array.push_back(std::move(v));
    }
    doc.add("calendar", std::move(days));
    JsonValue ops = json_array(), sizes = json_array();
    for (const GroupFigures& g : rep.by_operation) ops.array.push_back(group(g, true));
    for (const GroupFigures& g : rep.by_digits) sizes.array.push_back(group(g, false));
    doc.add("by_operation", std::move(ops));
    doc.add("by_digits", std::move(sizes));
    JsonValue trend = json_array();
    for (const TrendPoint& p : rep.trend) {
        JsonValue v = json_object();
        v.add("date", date(p.day));
        v.add("median_seconds", number(p.median));
        trend.array.push_back(std::move(v));
    }
    doc.add("trend", std::move(trend));
    doc.add("speed", speed(rep));
    JsonValue fluency = json_array();
    for (const FluencyMap& m : rep.fluency) fluency.array.push_back(fluency_map(m));
    doc.add("fluency", std::move(fluency));
    JsonValue bests = json_array();
    for (const SetupBests& b : rep.bests) {
        JsonValue v = json_object();
        v.add("rounds", json_string(b.setup.rounds));
        v.add("range_from", json_string(b.setup.range_lo));
        v.add("range_to", json_string(b.setup.range_hi));
        v.add("operations", json_string(b.setup.operations));
        v.add("mode", json_string(b.setup.mode));
        v.add("games", json_whole(b.games));
        v.add("fastest_median_seconds", b.fastest_median ? number(*b.fastest_median) : JsonValue{});
        v.add("fastest_median_date", b.fastest_median ? date(b.fastest_day) : JsonValue{});
        v.add("best_accuracy", b.best_accuracy ? number(*b.best_accuracy) : JsonValue{});
        v.add("best_accuracy_date", b.best_accuracy ? date(b.best_accuracy_day) : JsonValue{});
        v.add("kind", json_string(session_kind_name(b.kind)));
        v.add("best_score", b.best_score ? json_whole(*b.best_score) : JsonValue{});
        v.add("best_score_date", b.best_score ? date(b.best_score_day) : JsonValue{});
        JsonValue scores = json_array();
        for (const ScorePoint& p : b.scores) {
            JsonValue point = json_object();
            point.add("date", date(p.day));
            point.add("score", json_whole(p.score));
            scores.array.push_back(std::move(point));
        }
        v.add("scores", std::move(scores));
        bests.array.push_back(std::move(v));
    }
    doc.add("personal_bests", std::move(bests));
    JsonValue slowest = json_array();
    for (const AnsweredQuestion& q : rep.slowest) {
        JsonValue v = json_object();
        v.add("question", json_string(q.question));
        v.add("typed", json_string(q.typed));
        v.add("expected", optional_text(q.expected));
        v.add("right", json_bool(q.right));
        v.add("seconds", number(q.seconds));
        v.add("date", date(q.day));
        v.add("answers", json_whole(q.answers));
        v.add("median_seconds", number(q.median));
        slowest.array.push_back(std::move(v));
    }
    doc.add("slowest", std::move(slowest));
    JsonValue missed = json_array();
    for (const MissedQuestion& q : rep.most_missed) {
        JsonValue v = json_object();
        v.add("question", json_string(q.question));
        v.add("expected", optional_text(q.expected));
        v.add("misses", json_whole(q.misses));
        missed.array.push_back(std::move(v));
    }
    doc.add("most_missed", std::move(missed));
    return write_json(doc) + "\n";
}

}  // namespace numbrook
