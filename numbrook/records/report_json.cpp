#include "numbrook/records/report_json.hpp"

#include "numbrook/text/json.hpp"

namespace numbrook {

namespace {

JsonValue object() {
    JsonValue v;
    v.kind = JsonValue::Kind::Object;
    return v;
}

JsonValue array() {
    JsonValue v;
    v.kind = JsonValue::Kind::Array;
    return v;
}

JsonValue text(std::string s) {
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.string = std::move(s);
    return v;
}

JsonValue optional_text(const std::optional<std::string>& s) {
    return s ? text(*s) : JsonValue{};
}

JsonValue count(std::int64_t n) {
    JsonValue v;
    v.kind = JsonValue::Kind::Whole;
    v.whole = whole_i64(n);
    return v;
}

JsonValue real(double x) {
    JsonValue v;
    v.kind = JsonValue::Kind::Real;
    v.real = x;
    return v;
}

JsonValue boolean(bool b) {
    JsonValue v;
    v.kind = JsonValue::Kind::Bool;
    v.boolean = b;
    return v;
}

JsonValue date(std::int64_t day) {
    return text(day_text(day));
}

// Right answers as a percentage of the questions; null without questions.
JsonValue accuracy(std::int64_t right, std::int64_t questions) {
    if (questions == 0) return {};
    return real(100.0 * static_cast<double>(right) / static_cast<double>(questions));
}

JsonValue group(const GroupFigures& g, bool by_operation) {
    JsonValue v = object();
    if (by_operation)
        v.add("operation", text(g.operation));
    else
        v.add("digits", count(g.digits));
    v.add("questions", count(g.questions));
    v.add("right", count(g.right));
    v.add("accuracy", accuracy(g.right, g.questions));
    v.add("median_seconds", real(g.median));
    return v;
}

}  // namespace

std::string report_json(const ProgressReport& rep) {
    JsonValue doc = object();
    doc.add("since", rep.since ? date(*rep.since) : JsonValue{});
    doc.add("today", date(rep.today));
    doc.add("games", count(rep.games));
    doc.add("questions", count(rep.questions));
    doc.add("right", count(rep.right));
    doc.add("accuracy", accuracy(rep.right, rep.questions));
    JsonValue days = array();
    for (const DayFigures& d : rep.calendar) {
        JsonValue v = object();
        v.add("date", date(d.day));
        v.add("games", count(d.games));
        v.add("questions", count(d.questions));
        days.array.push_back(std::move(v));
    }
    doc.add("calendar", std::move(days));
    JsonValue ops = array(), sizes = array();
    for (const GroupFigures& g : rep.by_operation) ops.array.push_back(group(g, true));
    for (const GroupFigures& g : rep.by_digits) sizes.array.push_back(group(g, false));
    doc.add("by_operation", std::move(ops));
    doc.add("by_digits", std::move(sizes));
    JsonValue trend = array();
    for (const TrendPoint& p : rep.trend) {
        JsonValue v = object();
        v.add("date", date(p.day));
        v.add("median_seconds", real(p.median));
        trend.array.push_back(std::move(v));
    }
    doc.add("trend", std::move(trend));
    JsonValue bests = array();
    for (const SetupBests& b : rep.bests) {
        JsonValue v = object();
        v.add("rounds", text(b.setup.rounds));
        v.add("range_from", text(b.setup.range_lo));
        v.add("range_to", text(b.setup.range_hi));
        v.add("operations", text(b.setup.operations));
        v.add("mode", text(b.setup.mode));
        v.add("games", count(b.games));
        v.add("fastest_median_seconds", b.fastest_median ? real(*b.fastest_median) : JsonValue{});
        v.add("fastest_median_date", b.fastest_median ? date(b.fastest_day) : JsonValue{});
        v.add("best_accuracy", real(b.best_accuracy));
        v.add("best_accuracy_date", date(b.best_accuracy_day));
        bests.array.push_back(std::move(v));
    }
    doc.add("personal_bests", std::move(bests));
    JsonValue slowest = array();
    for (const AnsweredQuestion& q : rep.slowest) {
        JsonValue v = object();
        v.add("question", text(q.question));
        v.add("typed", text(q.typed));
        v.add("expected", optional_text(q.expected));
        v.add("right", boolean(q.right));
        v.add("seconds", real(q.seconds));
        v.add("date", date(q.day));
        slowest.array.push_back(std::move(v));
    }
    doc.add("slowest", std::move(slowest));
    JsonValue missed = array();
    for (const MissedQuestion& q : rep.most_missed) {
        JsonValue v = object();
        v.add("question", text(q.question));
        v.add("expected", optional_text(q.expected));
        v.add("misses", count(q.misses));
        missed.array.push_back(std::move(v));
    }
    doc.add("most_missed", std::move(missed));
    return write_json(doc) + "\n";
}

}  // namespace numbrook
