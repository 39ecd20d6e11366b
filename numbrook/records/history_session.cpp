#include "numbrook/records/history_session.hpp"

#include <algorithm>
#include <cstdio>

#include "numbrook/game/coach_fact.hpp"
#include "numbrook/game/question.hpp"
#include "numbrook/game/question_text.hpp"

namespace numbrook {

namespace {

// A Normal question exactly as the game writes it: "A S B = ?? " with single spaces.
struct NormalText {
    Operation op = Operation::Add;
    std::string_view operand1, operand2;
    std::size_t digits1 = 0, digits2 = 0;  // signs aside
};

// The digits of a whole number in the game's decimal form ("0", or an optional "-" and digits
// without a leading zero); nothing for any other text.
std::optional<std::size_t> canonical_digits(std::string_view t) {
    const bool negative = t.starts_with('-');
    if (negative) t.remove_prefix(1);
    if (t.empty() || (t[0] == '0' && (t.size() > 1 || negative))) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    return t.size();
}

std::optional<NormalText> normal_text(std::string_view q) {
    constexpr std::string_view tail = " = ?? ";
    if (!q.ends_with(tail)) return std::nullopt;
    q.remove_suffix(tail.size());
    const std::size_t first = q.find(' ');
    if (first == std::string_view::npos) return std::nullopt;
    const std::size_t second = q.find(' ', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    NormalText n;
    n.operand1 = q.substr(0, first);
    n.operand2 = q.substr(second + 1);
    const std::optional<Operation> op = operation_of_sign(q.substr(first + 1, second - first - 1));
    const std::optional<std::size_t> d1 = canonical_digits(n.operand1),
                                     d2 = canonical_digits(n.operand2);
    if (!op || !d1 || !d2) return std::nullopt;
    n.op = *op;
    n.digits1 = *d1;
    n.digits2 = *d2;
    return n;
}

// A config number as decimal when it is a whole number, else as typed.
std::string setup_number(const ConfigNumber& n) {
    if (const std::optional<Whole> w = config_whole(n)) return whole_text(*w);
    return config_text(n);
}

}  // namespace

const char* session_kind_name(SessionKind kind) {
    switch (kind) {
        case SessionKind::Classic:
            return "classic";
        case SessionKind::Coach:
            return "coach";
        case SessionKind::Sprint:
            return "sprint";
    }
    return "classic";
}

std::optional<SessionKind> session_kind_of(std::string_view name) {
    for (SessionKind k : {SessionKind::Classic, SessionKind::Coach, SessionKind::Sprint})
        if (name == session_kind_name(k)) return k;
    return std::nullopt;
}

HistorySetup history_setup(const GameConfig& c) {
    HistorySetup s;
    s.rounds = setup_number(c.noround);
    s.range_lo = setup_number(c.ran_num1);
    s.range_hi = setup_number(c.ran_num2);
    for (Operation op : enabled_operations(c)) s.operations += shown_sign(op);
    s.mode = c.bracket_mode() ? "bracket" : "normal";
    return s;
}

bool drillable(std::string_view question) {
    std::int64_t run = 0;
    for (char c : question) {
        run = c >= '0' && c <= '9' ? run + 1 : 0;
        if (run > drill_digits) return false;
    }
    return true;
}

HistoryRound history_round(std::string question, std::string typed,
                           std::optional<std::string> expected, bool right, double seconds) {
    HistoryRound h;
    if (const std::optional<NormalText> n = normal_text(question)) {
        // The game's own form, read without converting the numbers (which may be huge).
        h.operation = n->op;
        h.digits = static_cast<std::int64_t>(std::max(n->digits1, n->digits2));
        if (h.digits <= drill_digits) {
            h.operand1 = std::string(n->operand1);
            h.operand2 = std::string(n->operand2);
        }
    } else if (const std::optional<QuestionParts> q = read_question(question); q && !q->bracket) {
        h.operation = q->op1;
        h.digits = static_cast<std::int64_t>(operand_digits(*q));
        if (h.digits <= drill_digits) {
            h.operand1 = whole_text(q->n1);
            h.operand2 = whole_text(q->n2);
        }
    }
    h.question = std::move(question);
    h.typed = std::move(typed);
    h.expected = std::move(expected);
    h.right = right;
    h.seconds = seconds;
    return h;
}

HistorySession history_session(const GameRecord& r, const GameResults& res, const LocalTime& when) {
    HistorySession s;
    s.played_at = utc_seconds(when);
    s.utc_offset = when.utc_offset_minutes;
    s.setup = history_setup(r.setup);
    s.accuracy = r.accuracy;
    s.right = static_cast<std::int64_t>(r.right.get_si());
    s.score = whole_text(r.score);
    s.total_time = r.total_time();
    if (res.marks) s.median_time = res.marks->median.seconds;
    s.rank = rank_name(res.rank);
    s.rounds.reserve(r.rounds.size());
    for (const Round& round : r.rounds)
        s.rounds.push_back(history_round(round.question, round.typed, round.expected, round.right,
                                         round.end - round.start));
    return s;
}

std::int64_t day_number(int year, int month, int day) {
    // Howard Hinnant's days_from_civil.
    const std::int64_t y = static_cast<std::int64_t>(year) - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t local_day(std::int64_t played_at, std::int64_t utc_offset) {
    const std::int64_t local = played_at + utc_offset * 60;
    return local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
}

CivilDate civil_date(std::int64_t day) {
    // Howard Hinnant's civil_from_days.
    const std::int64_t z = day + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

std::string day_text(std::int64_t day) {
    const CivilDate c = civil_date(day);
    char buf[72];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(c.year),
                  static_cast<long long>(c.month), static_cast<long long>(c.day));
    return buf;
}

std::int64_t month_start(std::int64_t day) {
    return day - (civil_date(day).day - 1);
}

std::int64_t year_start(std::int64_t day) {
    const CivilDate c = civil_date(day);
    return day_number(static_cast<int>(c.year), 1, 1);
}

std::optional<std::int64_t> read_day_text(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i)
        for (std::size_t k = starts[i]; k < starts[i] + lengths[i]; ++k) {
            if (text[k] < '0' || text[k] > '9') return std::nullopt;
            parts[i] = parts[i] * 10 + (text[k] - '0');
        }
    const std::int64_t day = day_number(parts[0], parts[1], parts[2]);
    // A real date reads back as the same text (no 31 April, no month 13).
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || day_text(day) != text) return std::nullopt;
    return day;
}

std::int64_t utc_seconds(const LocalTime& t) {
    return day_number(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second -
           static_cast<std::int64_t>(t.utc_offset_minutes) * 60;
}

}  // namespace numbrook
