// The saved-game reader. A text-form file that reads is exactly the text of what was read; a
// JSON-form file that reads gives a game that reads back the same once written again; either
// made into a history session keeps every round. A game made from the input, written in
// either form, reads back as what the writer says it wrote.
#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/history_import.hpp"
#include "numbrook/records/saved_game.hpp"
#include "numbrook/text/json.hpp"

namespace numbrook::fuzz {
namespace {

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
    if (const Result<SavedGame> g = read_saved_game(input)) {
        for (const SavedRound& r : g->rounds) FUZZ_CHECK(r.question.ends_with(" = ?? "));
        if (input.starts_with('{')) {
            const Result<SavedGame> again = read_saved_game(json_form(*g));
            FUZZ_CHECK(again && *again == *g);
        } else {
            FUZZ_CHECK(text_form(*g) == input);
        }
        if (const Result<HistorySession> s = imported_session(*g, "digest")) {
            FUZZ_CHECK(s->rounds.size() == g->rounds.size());
            FUZZ_CHECK(s->right >= 0 && static_cast<std::size_t>(s->right) <= s->rounds.size());
            for (std::size_t i = 0; i < s->rounds.size(); ++i) {
                FUZZ_CHECK(s->rounds[i].question == g->rounds[i].question);
                FUZZ_CHECK(s->rounds[i].typed == g->rounds[i].typed);
                FUZZ_CHECK(s->rounds[i].expected.has_value());
                FUZZ_CHECK(s->rounds[i].right == (s->rounds[i].typed == *s->rounds[i].expected));
            }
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
