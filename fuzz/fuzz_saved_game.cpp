// The saved-game reader. It reads every file as the whole-file reader it replaced did (the game
// or the reason, byte for byte), and the import makes the session that reader's import made,
// but for times and accuracies that are no finite number, which it refuses. A text-form file
// that reads is exactly the text of what was read; a JSON-form file that reads gives a game
// that reads back the same once written again. A game made from the input, written in either
// form, reads back as what the writer says it wrote.
#include <cmath>
#include <cstdio>

#include "fuzz/fuzz_check.hpp"
#include "numbrook/game/question_text.hpp"
#include "numbrook/records/history_import.hpp"
#include "numbrook/records/saved_game.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/split.hpp"

namespace numbrook::fuzz {
namespace {

// "ok", or the reason of the failure.
template <class T>
std::string outcome_text(const Result<T>& r) {
    return r ? std::string("ok") : "failed: " + r.reason();
}

// The reader as it was before it read rounds as a stream: the whole file split into lines,
// or parsed as one JsonValue, then the same rules in the same order. The streaming reader must
// give what this gives, game or reason, byte for byte.
namespace whole_file {

std::string two(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", v);
    return buf;
}

std::string year_text(int y) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", y);
    return buf;
}

// The LocalTime of "%H %M %S %d %m %Y %z"; nothing when it is not one.
std::optional<LocalTime> read_save_time(std::string_view text) {
    const std::vector<std::string_view> p = split_spaces(text);
    if (p.size() != 7 || p[5].size() != 4 || p[6].size() != 5) return std::nullopt;
    int v[6] = {};
    for (int i = 0; i < 6; ++i) {
        const std::string_view part = p[static_cast<std::size_t>(i)];
        if (i < 5 && part.size() != 2) return std::nullopt;
        for (char c : part) {
            if (c < '0' || c > '9') return std::nullopt;
            v[i] = v[i] * 10 + (c - '0');
        }
    }
    const std::string_view z = p[6];
    if (z[0] != '+' && z[0] != '-') return std::nullopt;
    int zone[2] = {};
    for (int i = 0; i < 2; ++i)
        for (std::size_t k = 1 + 2 * static_cast<std::size_t>(i);
             k < 3 + 2 * static_cast<std::size_t>(i); ++k) {
            if (z[k] < '0' || z[k] > '9') return std::nullopt;
            zone[i] = zone[i] * 10 + (z[k] - '0');
        }
    LocalTime t;
    t.hour = v[0];
    t.minute = v[1];
    t.second = v[2];
    t.day = v[3];
    t.month = v[4];
    t.year = v[5];
    t.utc_offset_minutes = (z[0] == '-' ? -1 : 1) * (zone[0] * 60 + zone[1]);
    if (t.hour > 23 || t.minute > 59 || t.second > 60 || zone[1] > 59 ||
        save_time_text(t) != text ||
        !read_day_text(year_text(t.year) + "-" + two(t.month) + "-" + two(t.day)))
        return std::nullopt;
    t.weekday = static_cast<int>(((day_number(t.year, t.month, t.day) + 4) % 7 + 7) % 7);
    return t;
}

std::optional<Whole> read_count(std::string_view text) {
    const std::optional<Whole> w = parse_whole(text);
    if (!w || whole_text(*w) != text) return std::nullopt;
    return w;
}

// The text form, line by line (see saved_game_text).
Result<SavedGame> text_form_whole(std::string_view data) {
    const std::vector<std::string_view> lines = split_at(data, '\n');
    const std::size_t n = lines.size();
    if (n < 6 || !lines[1].empty() || !lines[n - 4].empty())
        return fail("not the lines of a saved game");
    SavedGame g;
    const std::vector<std::string_view> totals = split_spaces(lines[0]);
    if (totals.size() != 7) return fail("line 1 does not hold the seven totals");
    std::optional<Whole> w[5];
    const std::size_t whole_at[5] = {0, 3, 4, 5, 6};
    for (std::size_t i = 0; i < 5; ++i)
        if (!(w[i] = read_count(totals[whole_at[i]]))) return fail("line 1: a total is no number");
    g.minutes = *w[0];
    g.score = *w[1];
    g.highest_combo = *w[2];
    g.right = *w[3];
    g.wrong = *w[4];
    g.seconds = totals[1];
    g.accuracy = totals[2];
    for (std::size_t i = 2; i + 4 < n; ++i) {
        const std::string_view line = lines[i];
        // "{question} {time} {typed}", the question ending " = ?? ".
        const std::size_t q = line.find(" = ?? ");
        const std::size_t from = q == std::string_view::npos ? q : q + 7;
        const std::size_t t = from > line.size() ? std::string_view::npos : line.find(' ', from);
        if (t == std::string_view::npos || line[from - 1] != ' ')
            return fail("line " + std::to_string(i + 1) + " is not a round");
        g.rounds.push_back({std::string(line.substr(0, q + 6)),
                            std::string(line.substr(from, t - from)),
                            std::string(line.substr(t + 1))});
    }
    const std::optional<LocalTime> at = read_save_time(lines[n - 3]);
    if (!at) return fail("line " + std::to_string(n - 2) + " is not the time of saving");
    g.saved_at = *at;
    const std::vector<std::string_view> c = split_spaces(lines[n - 2]);
    if (c.size() != 7) return fail("line " + std::to_string(n - 1) + " is not the setup");
    g.noround = std::string(c[0]);
    g.ran_num1 = std::string(c[1]);
    g.ran_num2 = std::string(c[2]);
    g.add_key = c[3];
    g.minus_key = c[4];
    g.muti_key = c[5];
    g.div_key = c[6];
    g.version = lines[n - 1];
    return g;
}

// A member of the JSON form of the kind given.
const JsonValue* member(const JsonValue& doc, const char* key, JsonValue::Kind kind) {
    const JsonValue* v = doc.find(key);
    return v != nullptr && v->kind == kind ? v : nullptr;
}

std::optional<ConfigNumber> config_member(const JsonValue& doc, const char* key) {
    const JsonValue* v = doc.find(key);
    if (v == nullptr) return std::nullopt;
    if (v->kind == JsonValue::Kind::String) return ConfigNumber(v->string);
    if (v->kind == JsonValue::Kind::Whole) return ConfigNumber(v->whole);
    return std::nullopt;
}

// The JSON form (see saved_game_json).
Result<SavedGame> json_form_whole(std::string_view data) {
    const Result<JsonValue> doc = parse_json(data);
    if (!doc) return fail("not valid JSON (" + doc.reason() + ")");
    if (doc->kind != JsonValue::Kind::Object) return fail("no JSON object");
    using K = JsonValue::Kind;
    SavedGame g;
    const char* const wholes[] = {"time_min", "score", "hi_combo", "correct", "wrong"};
    Whole* const whole_fields[] = {&g.minutes, &g.score, &g.highest_combo, &g.right, &g.wrong};
    for (std::size_t i = 0; i < 5; ++i) {
        const JsonValue* v = member(*doc, wholes[i], K::Whole);
        if (v == nullptr) return fail(std::string("no whole number \"") + wholes[i] + "\"");
        *whole_fields[i] = v->whole;
    }
    const char* const texts[] = {"time_sec", "accu",  "time", "add",
                                 "minus",    "multi", "div",  "version"};
    std::string time_text;
    std::string* const text_fields[] = {&g.seconds,   &g.accuracy, &time_text, &g.add_key,
                                        &g.minus_key, &g.muti_key, &g.div_key, &g.version};
    for (std::size_t i = 0; i < 8; ++i) {
        const JsonValue* v = member(*doc, texts[i], K::String);
        if (v == nullptr) return fail(std::string("no text \"") + texts[i] + "\"");
        *text_fields[i] = v->string;
    }
    const std::optional<LocalTime> at = read_save_time(time_text);
    if (!at) return fail("\"time\" is not the time of saving");
    g.saved_at = *at;
    const char* const configs[] = {"round", "ran_num1", "ran_num2"};
    ConfigNumber* const config_fields[] = {&g.noround, &g.ran_num1, &g.ran_num2};
    for (std::size_t i = 0; i < 3; ++i) {
        std::optional<ConfigNumber> v = config_member(*doc, configs[i]);
        if (!v) return fail(std::string("no setting \"") + configs[i] + "\"");
        *config_fields[i] = std::move(*v);
    }
    const JsonValue* rounds = member(*doc, "gameround", K::Object);
    if (rounds == nullptr) return fail("no object \"gameround\"");
    for (std::size_t i = 0; i < rounds->object.size(); ++i) {
        const JsonMember& m = rounds->object[i];
        const JsonValue* q = member(m.second, "question", K::String);
        const JsonValue* t = member(m.second, "time", K::String);
        const JsonValue* in = member(m.second, "input", K::String);
        if (m.first != std::to_string(i + 1) || m.second.kind != K::Object || q == nullptr ||
            !q->string.ends_with(" = ?? ") || t == nullptr || in == nullptr)
            return fail("round " + std::to_string(i + 1) + " is not a round");
        g.rounds.push_back({q->string, t->string, in->string});
    }
    return g;
}

Result<SavedGame> read(std::string_view data) {
    if (data.starts_with('{')) return json_form_whole(data);
    return text_form_whole(data);
}

// The session the import made before it kept rounds packed.
Result<HistorySession> imported(const SavedGame& g, std::string source) {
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
    // The median and the rank do not depend on the total time, which is left out here: the
    // results' split into minutes never ends for some totals far beyond any clock (4e72 s).
    const GameResults res = compute_results(timed, Whole(1));
    timed.end = to_double(g.minutes) * 60 + *seconds;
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

}  // namespace whole_file

// The text form of a game as read: the fields in the order and with the separators of the
// writer.
std::string text_form(const SavedGame& g) {
    std::string out = whole_text(g.minutes) + " " + g.seconds + " " + g.accuracy + " " +
                      whole_text(g.score) + " " + whole_text(g.highest_combo) + " " +
                      whole_text(g.right) + " " + whole_text(g.wrong) + "\n\n";
    for (const SavedRound& r : g.rounds) out += r.question + " " + r.time + " " + r.typed + "\n";
    out += "\n" + save_time_text(g.saved_at) + "\n";
    out += config_text(g.noround) + " " + config_text(g.ran_num1) + " " + config_text(g.ran_num2) +
           " " + g.add_key + " " + g.minus_key + " " + g.muti_key + " " + g.div_key + "\n";
    return out + g.version;
}

JsonValue json_config(const ConfigNumber& n) {
    if (const std::string* typed = std::get_if<std::string>(&n)) return json_string(*typed);
    return json_whole(std::get<Whole>(n));
}

// The JSON form of a game as read, with the writer's keys.
std::string json_form(const SavedGame& g) {
    JsonValue rounds = json_object();
    for (std::size_t i = 0; i < g.rounds.size(); ++i) {
        JsonValue r = json_object();
        r.add("question", json_string(g.rounds[i].question));
        r.add("time", json_string(g.rounds[i].time));
        r.add("input", json_string(g.rounds[i].typed));
        rounds.add(std::to_string(i + 1), std::move(r));
    }
    JsonValue doc = json_object();
    doc.add("time_min", json_whole(g.minutes));
    doc.add("time_sec", json_string(g.seconds));
    doc.add("accu", json_string(g.accuracy));
    doc.add("score", json_whole(g.score));
    doc.add("hi_combo", json_whole(g.highest_combo));
    doc.add("correct", json_whole(g.right));
    doc.add("wrong", json_whole(g.wrong));
    doc.add("gameround", std::move(rounds));
    doc.add("time", json_string(save_time_text(g.saved_at)));
    doc.add("round", json_config(g.noround));
    doc.add("ran_num1", json_config(g.ran_num1));
    doc.add("ran_num2", json_config(g.ran_num2));
    doc.add("add", json_string(g.add_key));
    doc.add("minus", json_string(g.minus_key));
    doc.add("multi", json_string(g.muti_key));
    doc.add("div", json_string(g.div_key));
    doc.add("version", json_string(g.version));
    return write_json(doc);
}

// The input's bytes taken one at a time; zeros once they run out.
class Bytes {
  public:
    explicit Bytes(std::string_view data) : data_(data) {}
    unsigned next() {
        if (at_ >= data_.size()) return 0;
        return static_cast<unsigned char>(data_[at_++]);
    }
    // Up to `most` bytes of the input that hold no line break: a line as typed.
    std::string line(std::size_t most) {
        std::string s;
        const std::size_t n = next() % (most + 1);
        for (std::size_t i = 0; i < n && at_ < data_.size(); ++i)
            if (const char c = data_[at_++]; c != '\n') s += c;
        return s;
    }

  private:
    std::string_view data_;
    std::size_t at_ = 0;
};

// A whole number of a few digits, possibly negative.
Whole small_whole(Bytes& b) {
    const long v = static_cast<long>(b.next() * 256 + b.next()) - 20000;
    return Whole(v);
}

// A round count or range bound: a whole number, or a text as typed (digits, a sign, a
// leading zero).
ConfigNumber config_number(Bytes& b) {
    const Whole w = small_whole(b);
    switch (b.next() % 3) {
        case 0:
            return w;
        case 1:
            return whole_text(w);
        default:
            return "0" + whole_text(abs(w));
    }
}

// A game as the round loop could have filled it, its questions those the game asks, its
// typed lines any bytes but a line break.
GameRecord game_of(Bytes& b) {
    GameRecord r;
    r.setup.noround = config_number(b);
    r.setup.ran_num1 = config_number(b);
    r.setup.ran_num2 = config_number(b);
    r.setup.add_key = b.next() % 2 != 0 ? "1" : "0";
    r.setup.div_key = b.next() % 2 != 0 ? "1" : "0";
    const char* const signs[] = {"+", "-", "x", "\u00f7"};
    const std::size_t rounds = b.next() % 6;
    double clock = 100.0;
    r.start = clock;
    for (std::size_t i = 0; i < rounds; ++i) {
        Round round;
        const std::string n1 = whole_text(small_whole(b)), n2 = whole_text(small_whole(b));
        const char* s1 = signs[b.next() % 4];
        round.question = n1 + " " + s1 + " " + n2 + " = ?? ";
        if (b.next() % 4 == 0)
            round.question = "(" + n1 + " " + s1 + " " + n2 + ") " + signs[b.next() % 4] + " " +
                             whole_text(small_whole(b)) + " = ?? ";
        round.typed = b.line(12);
        round.expected = b.line(4);
        round.right = round.typed == round.expected;
        round.start = clock;
        clock += static_cast<double>(b.next() * 256 + b.next()) / 97.0;
        round.end = clock;
        (round.right ? r.right : r.wrong) += 1;
        r.rounds.push_back(std::move(round));
    }
    r.end = clock + static_cast<double>(b.next()) / 50.0;
    r.score = small_whole(b);
    r.highest_combo = Whole(static_cast<long>(b.next() % 8));
    r.accuracy = static_cast<double>(b.next() * 256 + b.next()) / 300.0;
    return r;
}

// A local time of a real day, its weekday worked out.
LocalTime time_of(Bytes& b) {
    LocalTime t;
    t.year = 1970 + static_cast<int>(b.next() % 200);
    t.month = 1 + static_cast<int>(b.next() % 12);
    t.day = 1 + static_cast<int>(b.next() % 28);
    t.hour = static_cast<int>(b.next() % 24);
    t.minute = static_cast<int>(b.next() % 60);
    t.second = static_cast<int>(b.next() % 60);
    t.utc_offset_minutes = (static_cast<int>(b.next() % 57) - 28) * 30;
    t.weekday = static_cast<int>(((day_number(t.year, t.month, t.day) + 4) % 7 + 7) % 7);
    return t;
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::string_view input = as_text(data, size);
    const Result<SavedGame> g = read_saved_game(input);
    const Result<SavedGame> whole = whole_file::read(input);
    FUZZ_CHECK(outcome_text(g) == outcome_text(whole));
    const Result<ImportedGame> imported = import_saved_game(input, "digest");
    if (!g) FUZZ_CHECK(!imported && imported.reason() == g.reason());
    if (g) {
        FUZZ_CHECK(*g == *whole);
        for (const SavedRound& r : g->rounds) FUZZ_CHECK(r.question.ends_with(" = ?? "));
        if (input.starts_with('{')) {
            const Result<SavedGame> again = read_saved_game(json_form(*g));
            FUZZ_CHECK(again && *again == *g);
        } else {
            FUZZ_CHECK(text_form(*g) == input);
        }
        // The import gives the session the whole-file import gave, but for the times and
        // accuracies that are no finite number, which it refuses.
        const Result<HistorySession> before = whole_file::imported(*g, "digest");
        if (imported) {
            FUZZ_CHECK(before);
            HistorySession s = imported->session;
            FUZZ_CHECK(s.rounds.empty() && imported->size() == g->rounds.size());
            const Status each = imported->each([&s](const HistoryRound& r) -> Status {
                s.rounds.push_back(r);
                return {};
            });
            FUZZ_CHECK(each.ok());
            FUZZ_CHECK(s == *before);
            FUZZ_CHECK(std::isfinite(s.accuracy) && std::isfinite(s.total_time));
        } else if (before) {
            bool finite = std::isfinite(before->accuracy) && std::isfinite(before->total_time);
            for (const HistoryRound& r : before->rounds)
                finite = finite && std::isfinite(r.seconds);
            FUZZ_CHECK(!finite);
        } else {
            FUZZ_CHECK(imported.reason() == before.reason());
        }
    }

    // A game made from the input, in both forms.
    Bytes b(input);
    const GameRecord r = game_of(b);
    const LocalTime t = time_of(b);
    const GameResults res = compute_results(r, Whole(5));
    for (const SaveFormat f : {SaveFormat::Txt, SaveFormat::Json}) {
        const Result<SavedGame> back = read_saved_game(saved_game(f, r, res, t));
        FUZZ_CHECK(back);
        FUZZ_CHECK(*back == saved_game_content(f, r, res, t));
    }
    return 0;
}
