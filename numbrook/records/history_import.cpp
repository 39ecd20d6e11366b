#include "numbrook/records/history_import.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "numbrook/game/question.hpp"
#include "numbrook/records/saved_game.hpp"

namespace numbrook {

namespace {

// Blocks of packed rounds: small rounds share one of this size, a larger round has its own.
constexpr std::size_t block_size = std::size_t{1} << 20;
constexpr std::size_t own_block = std::size_t{1} << 16;

// The first byte of a packed round: the operation (plus one; 0 for a Bracket-mode question)
// in the low bits, then what is where.
constexpr unsigned right_bit = 1u << 3;
constexpr unsigned question_in_file = 1u << 4;
constexpr unsigned typed_in_file = 1u << 5;
constexpr unsigned expected_is_typed = 1u << 6;
constexpr unsigned operation_bits = 7u;

void put_number(std::string& out, std::uint64_t n) {
    while (n >= 0x80) {
        out += static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    out += static_cast<char>(n);
}

std::uint64_t take_number(const char*& at) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        n |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if (byte < 0x80) return n;
    }
}

// Where part lies within whole, when it does.
std::optional<std::size_t> place_in(std::string_view part, std::string_view whole) {
    const auto p = reinterpret_cast<std::uintptr_t>(part.data());
    const auto w = reinterpret_cast<std::uintptr_t>(whole.data());
    if (whole.empty() || part.size() > whole.size() || p < w || p - w > whole.size() - part.size())
        return std::nullopt;
    return p - w;
}

// Where an operand's text stands in a Normal question "n1 s n2 = ?? ", when it is there as
// the operand's decimal: the first operand at the start, the second before " = ?? ".
std::optional<std::size_t> operand_in(std::string_view question, std::string_view operand,
                                      bool first) {
    const std::size_t ending = std::string_view(" = ?? ").size();
    if (operand.size() + ending > question.size()) return std::nullopt;
    const std::size_t at = first ? 0 : question.size() - ending - operand.size();
    if (question.substr(at, operand.size()) != operand) return std::nullopt;
    return at;
}

// The median of the rounds' times as the results count it (compute_results): the element
// (n + 1) / 2 - 1 of the rounded times in ascending order.
double median_of(std::vector<double>& rounded) {
    const auto k = static_cast<std::ptrdiff_t>((rounded.size() + 1) / 2 - 1);
    std::nth_element(rounded.begin(), rounded.begin() + k, rounded.end());
    return rounded[static_cast<std::size_t>(k)];
}

}  // namespace

void ImportedGame::add(std::string_view question, const QuestionParts& q, std::string_view typed,
                       std::string_view expected, bool right, double seconds) {
    std::string operand1, operand2;
    std::optional<std::size_t> in1, in2;
    if (!q.bracket) {
        operand1 = whole_text(q.n1);
        operand2 = whole_text(q.n2);
        in1 = operand_in(question, operand1, true);
        in2 = operand_in(question, operand2, false);
    }
    const std::optional<std::size_t> question_at = place_in(question, file_);
    const std::optional<std::size_t> typed_at = place_in(typed, file_);
    const bool same = expected == typed;
    unsigned flags = q.bracket ? 0u : static_cast<unsigned>(q.op1) + 1;
    if (right) flags |= right_bit;
    if (question_at) flags |= question_in_file;
    if (typed_at) flags |= typed_in_file;
    if (same) flags |= expected_is_typed;
    head_.assign(1, static_cast<char>(flags));
    head_.append(reinterpret_cast<const char*>(&seconds), sizeof seconds);
    if (question_at) put_number(head_, *question_at);
    put_number(head_, question.size());
    if (typed_at) put_number(head_, *typed_at);
    put_number(head_, typed.size());
    if (!same) put_number(head_, expected.size());
    if (!q.bracket) {
        put_number(head_, in1 ? *in1 + 1 : 0);
        put_number(head_, operand1.size());
        put_number(head_, in2 ? *in2 + 1 : 0);
        put_number(head_, operand2.size());
        put_number(head_, operand_digits(q));
    }
    const std::size_t size = head_.size() + (question_at ? 0 : question.size()) +
                             (typed_at ? 0 : typed.size()) + (same ? 0 : expected.size()) +
                             (in1 ? 0 : operand1.size()) + (in2 ? 0 : operand2.size());
    if (blocks_.empty() || size >= own_block ||
        blocks_.back().capacity() - blocks_.back().size() < size) {
        blocks_.emplace_back();
        blocks_.back().reserve(size >= own_block ? size : block_size);
    }
    std::string& block = blocks_.back();
    block += head_;
    if (!question_at) block += question;
    if (!typed_at) block += typed;
    if (!same) block += expected;
    if (!in1) block += operand1;
    if (!in2) block += operand2;
    ++count_;
}

Status ImportedGame::each(const std::function<Status(const HistoryRound&)>& use) const {
    HistoryRound r;
    r.expected.emplace();
    for (const std::string& block : blocks_) {
        const char* at = block.data();
        const char* const end = at + block.size();
        while (at < end) {
            const auto flags = static_cast<unsigned char>(*at++);
            double seconds = 0;
            std::memcpy(&seconds, at, sizeof seconds);
            at += sizeof seconds;
            const std::uint64_t question_at = flags & question_in_file ? take_number(at) : 0;
            const std::uint64_t question = take_number(at);
            const std::uint64_t typed_at = flags & typed_in_file ? take_number(at) : 0;
            const std::uint64_t typed = take_number(at);
            const std::uint64_t expected = flags & expected_is_typed ? typed : take_number(at);
            const unsigned operation = flags & operation_bits;
            std::uint64_t in1 = 0, operand1 = 0, in2 = 0, operand2 = 0, digits = 0;
            if (operation != 0) {
                in1 = take_number(at);
                operand1 = take_number(at);
                in2 = take_number(at);
                operand2 = take_number(at);
                digits = take_number(at);
            }
            // The texts kept here, in the order add() put them.
            const auto own = [&at](std::uint64_t n) {
                const char* text = at;
                at += n;
                return std::string_view(text, n);
            };
            const std::string_view q =
                flags & question_in_file ? file_.substr(question_at, question) : own(question);
            const std::string_view t =
                flags & typed_in_file ? file_.substr(typed_at, typed) : own(typed);
            r.question.assign(q);
            r.typed.assign(t);
            if (flags & expected_is_typed)
                r.expected->assign(t);
            else
                r.expected->assign(own(expected));
            if (operation != 0) {
                r.operation = static_cast<Operation>(operation - 1);
                const std::string_view a = in1 != 0 ? q.substr(in1 - 1, operand1) : own(operand1);
                const std::string_view b = in2 != 0 ? q.substr(in2 - 1, operand2) : own(operand2);
                r.digits = static_cast<std::int64_t>(digits);
                // As history_round: the operands of a question beyond what a player drills are
                // in its text alone.
                if (r.digits <= drill_digits) {
                    r.operand1.assign(a);
                    r.operand2.assign(b);
                } else {
                    r.operand1.clear();
                    r.operand2.clear();
                }
            } else {
                r.operation.reset();
                r.operand1.clear();
                r.operand2.clear();
                r.digits = 0;
            }
            r.right = (flags & right_bit) != 0;
            r.seconds = seconds;
            if (Status st = use(r); !st) return st;
        }
    }
    return {};
}

Result<ImportedGame> import_saved_game(std::string_view data, std::string source) {
    ImportedGame game(data);
    HistorySession& s = game.session;
    bool bracket = false;
    std::optional<std::string> bad_round;  // why the first round that cannot be imported
    std::size_t number = 0;
    const Result<SavedGame> read = read_saved_game(
        data, [&](std::string_view question, std::string_view time, std::string_view typed) {
            ++number;
            if (bad_round) return;
            const auto round = [number] { return "round " + std::to_string(number); };
            // A question of the game holds at most seven spaces ("(1 + 2) x 3 = ?? "): a line
            // of millions is not split into millions of parts.
            const std::optional<QuestionParts> q =
                std::count(question.begin(), question.end(), ' ') <= 7 ? read_question(question)
                                                                       : std::nullopt;
            const std::optional<std::string> expected = q ? expected_answer(*q) : std::nullopt;
            if (!expected) {
                bad_round = round() + " holds no question of the game";
                return;
            }
            const std::optional<double> seconds = parse_real(time);
            if (!seconds || !(*seconds >= 0) || !std::isfinite(*seconds)) {
                bad_round = round() + " has no time";
                return;
            }
            if (q->bracket) bracket = true;
            const bool right = typed == *expected;
            s.right += right ? 1 : 0;
            game.add(question, *q, typed, *expected, right, *seconds);
        });
    if (!read) return read.failure();
    const SavedGame& g = *read;
    const std::optional<double> seconds = parse_real(g.seconds);
    const std::optional<double> accuracy = parse_real(g.accuracy);
    if (!seconds || !accuracy) return fail("its totals are no numbers");
    const double total = to_double(g.minutes) * 60 + *seconds;
    if (!std::isfinite(*accuracy) || !std::isfinite(total))
        return fail("its time or accuracy is no finite number");
    if (bad_round) return fail(*bad_round);
    GameConfig config;
    config.noround = g.noround;
    config.ran_num1 = g.ran_num1;
    config.ran_num2 = g.ran_num2;
    config.add_key = g.add_key;
    config.minus_key = g.minus_key;
    config.muti_key = g.muti_key;
    config.div_key = g.div_key;
    if (bracket) config.mode = "1";
    s.played_at = utc_seconds(g.saved_at);
    s.utc_offset = g.saved_at.utc_offset_minutes;
    s.setup = history_setup(config);
    s.accuracy = *accuracy;
    s.score = whole_text(g.score);
    s.total_time = total;
    if (game.size() > 0) {
        std::vector<double> rounded;  // the rounds' times as the results round them
        rounded.reserve(game.size());
        (void)game.each([&rounded](const HistoryRound& r) -> Status {
            rounded.push_back(adaptive_round(r.seconds));
            return {};
        });
        s.median_time = median_of(rounded);
    }
    s.rank = rank_name(rank_of(*accuracy));
    s.source = std::move(source);
    return game;
}

}  // namespace numbrook
