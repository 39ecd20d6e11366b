#include "numbrook/records/history_import.hpp"

#include "numbrook/game/question_text.hpp"

namespace numbrook {

Result<HistorySession> imported_session(const SavedGame& g, std::string source) {
    const std::optional<double> seconds = parse_real(g.seconds);
    const std::optional<double> accuracy = parse_real(g.accuracy);
    if (!seconds || !accuracy) return fail("its totals are no numbers");
    GameConfig config;
    config.noround = g.noround;
    config.ran_num1 = g.ran_num1;
    config.ran_num2 = g.ran_num2;
    config.add_key = g.add_key;
    config.minus_key = g.minus_key;
    config.muti_key = g.muti_key;
    config.div_key = g.div_key;
    // The results' median comes from a record of the rounds' times.
    GameRecord timed;
    HistorySession s;
    for (std::size_t i = 0; i < g.rounds.size(); ++i) {
        const SavedRound& r = g.rounds[i];
        const std::string round = "round " + std::to_string(i + 1);
        const std::optional<QuestionParts> q = read_question(r.question);
        const std::optional<std::string> expected = q ? expected_answer(*q) : std::nullopt;
        if (!expected) return fail(round + " holds no question of the game");
        const std::optional<double> time = parse_real(r.time);
        if (!time || !(*time >= 0)) return fail(round + " has no time");
        if (q->bracket) config.mode = "1";
        const bool right = r.typed == *expected;
        s.right += right ? 1 : 0;
        s.rounds.push_back(history_round(r.question, r.typed, *expected, right, *time));
        timed.rounds.push_back({r.question, r.typed, *expected, right, 0.0, *time});
    }
    timed.accuracy = *accuracy;
    timed.end = to_double(g.minutes) * 60 + *seconds;
    const GameResults res = compute_results(timed, Whole(1));
    s.played_at = utc_seconds(g.saved_at);
    s.utc_offset = g.saved_at.utc_offset_minutes;
    s.setup = history_setup(config);
    s.accuracy = *accuracy;
    s.score = whole_text(g.score);
    s.total_time = timed.total_time();
    if (res.marks) s.median_time = res.marks->median.seconds;
    s.rank = rank_name(res.rank);
    s.source = std::move(source);
    return s;
}

}  // namespace numbrook
