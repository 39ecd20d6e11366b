#include "numbrook/records/saved_game.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "numbrook/game/version.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/split.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook {

namespace {

// Pads to at least two digits, so 7 gives "07"; read_save_time depends on this width.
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

// The text with each ill-formed UTF-8 part replaced by U+FFFD.
std::string valid_utf8_text(const std::string& text) {
    if (valid_utf8(text)) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t bad = 0;
        const std::size_t n = utf8_decode(text, i, cp, bad);
        // A result of 0 marks an ill-formed part of bad bytes. The whole part becomes one U+FFFD,
        // and the loop relies on bad being at least 1 here to move on.
        if (n == 0) {
            utf8_append(out, 0xFFFD);
            i += bad;
        } else {
            out.append(text, i, n);
            i += n;
        }
    }
    return out;
}

// A config number as held: the typed text as a string, a whole number as a number.
JsonValue json_config(const ConfigNumber& n) {
    if (const std::string* typed = std::get_if<std::string>(&n)) return json_string(*typed);
    return json_whole(std::get<Whole>(n));
}

// The round's time as written: its rounded seconds with 4 significant digits.
std::string round_time_text(const GameResults& res, std::size_t i) {
    // The same index is used for the times in res and the rounds of the record, so both must come
    // from one game.
    return format_sig(res.round_times[i].seconds, 4);
}

}  // namespace

const char* format_extension(SaveFormat format) {
    switch (format) {
        case SaveFormat::Txt:
            return "txt";
        case SaveFormat::Json:
            return "json";
    }
    return "json";  // not reached: every format is handled above
}

// The fields run from the hour to the year, so sorting names does not sort the files by date.
std::string default_save_name(const LocalTime& t) {
    return two(t.hour) + two(t.minute) + two(t.second) + two(t.day) + two(t.month) +
           year_text(t.year) + utc_offset_text(t) + "_save";
}

// read_save_time compares its input with this text, so a change here also changes which saved
// files are accepted.
std::string save_time_text(const LocalTime& t) {
    return two(t.hour) + " " + two(t.minute) + " " + two(t.second) + " " + two(t.day) + " " +
           two(t.month) + " " + year_text(t.year) + " " + utc_offset_text(t);
}

std::string saved_game_text(const GameRecord& r, const GameResults& res, const LocalTime& t) {
    const GameConfig& c = r.setup;
    // The first line holds seven totals that read_text_form picks out by position, so their order
    // is part of the format. The second line break makes the blank line before the rounds.
    std::string out = whole_text(res.minutes) + " " + format_sig(res.seconds, 4) + " " +
                      adaptive_sig(r.accuracy) + " " + whole_text(r.score) + " " +
                      whole_text(r.highest_combo) + " " + whole_text(r.right) + " " +
                      whole_text(r.wrong) + "\n\n";
    for (std::size_t i = 0; i < r.rounds.size(); ++i)
        out +=
            r.rounds[i].question + " " + round_time_text(res, i) + " " + r.rounds[i].typed + "\n";
    out += "\n" + save_time_text(t) + "\n";
    out += config_text(c.noround) + " " + config_text(c.ran_num1) + " " + config_text(c.ran_num2) +
           " " + c.add_key + " " + c.minus_key + " " + c.muti_key + " " + c.div_key + "\n";
    out += VERSION;
    return valid_utf8_text(out);
}

std::string saved_game_json(const GameRecord& r, const GameResults& res, const LocalTime& t) {
    const GameConfig& c = r.setup;
    JsonValue rounds = json_object();
    for (std::size_t i = 0; i < r.rounds.size(); ++i) {
        JsonValue round = json_object();
        round.add("question", json_string(r.rounds[i].question));
        round.add("time", json_string(round_time_text(res, i)));
        round.add("input", json_string(r.rounds[i].typed));
        rounds.add(std::to_string(i + 1), std::move(round));
    }
    JsonValue doc = json_object();
    auto add = [&doc](const char* key, JsonValue v) { doc.add(key, std::move(v)); };
    // Counts go in as JSON numbers, while seconds and accuracy go in as strings, which keeps their
    // digits exactly as formatted.
    add("time_min", json_whole(res.minutes));
    add("time_sec", json_string(format_sig(res.seconds, 4)));
    add("accu", json_string(adaptive_sig(r.accuracy)));
    add("score", json_whole(r.score));
    add("hi_combo", json_whole(r.highest_combo));
    add("correct", json_whole(r.right));
    add("wrong", json_whole(r.wrong));
    add("gameround", std::move(rounds));
    add("time", json_string(save_time_text(t)));
    add("round", json_config(c.noround));
    add("ran_num1", json_config(c.ran_num1));
    add("ran_num2", json_config(c.ran_num2));
    add("add", json_string(c.add_key));
    add("minus", json_string(c.minus_key));
    add("multi", json_string(c.muti_key));
    add("div", json_string(c.div_key));
    add("version", json_string(VERSION));
    return write_json(doc);
}

std::string saved_game(SaveFormat format, const GameRecord& r, const GameResults& res,
                       const LocalTime& t) {
    switch (format) {
        case SaveFormat::Txt:
            return saved_game_text(r, res, t);
        case SaveFormat::Json:
            return saved_game_json(r, res, t);
    }
    return saved_game_json(r, res, t);  // not reached: every format is handled above
}

namespace {

// split_spaces(text) when it gives `count` parts, else nothing: a line of a hostile file made
// of spaces costs no list of its parts.
std::vector<std::string_view> spaced_parts(std::string_view text, std::size_t count) {
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1 != count) return {};
    return split_spaces(text);
}

// The LocalTime of "%H %M %S %d %m %Y %z"; nothing when it is not one.
std::optional<LocalTime> read_save_time(std::string_view text) {
    const std::vector<std::string_view> p = spaced_parts(text, 7);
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
    // Accepts only the spelling the writer uses, so "007" is refused even if parse_whole takes it.
    if (!w || whole_text(*w) != text) return std::nullopt;
    return w;
}

// The text form, line by line (see saved_game_text); the rounds handed to `take` as they are
// read. The lines are those of split_at(data, '\n'), found one at a time.
Result<SavedGame> read_text_form(std::string_view data, const SavedRoundTaker& take) {
    const std::size_t n = static_cast<std::size_t>(std::count(data.begin(), data.end(), '\n')) + 1;
    if (n < 6) return fail("not the lines of a saved game");
    // The last four lines, n - 4 to n - 1; `end` is left at the line break before them.
    std::string_view tail[4];
    std::size_t end = data.size();
    for (int k = 3; k >= 0; --k) {
        const std::size_t nl = data.rfind('\n', end - 1);
        tail[k] = data.substr(nl + 1, end - nl - 1);
        end = nl;
    }
    const std::size_t first_break = data.find('\n');
    const std::string_view first = data.substr(0, first_break);
    if (data[first_break + 1] != '\n' || !tail[0].empty())
        return fail("not the lines of a saved game");
    SavedGame g;
    const std::vector<std::string_view> totals = spaced_parts(first, 7);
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
    std::size_t i = 2;  // the line's index, from 0
    for (std::size_t at = first_break + 2; at <= end; ++i) {
        const std::size_t nl = data.find('\n', at);
        const std::string_view line = data.substr(at, nl - at);
        at = nl + 1;
        // "{question} {time} {typed}", the question ending " = ?? ".
        const std::size_t q = line.find(" = ?? ");
        const std::size_t from = q == std::string_view::npos ? q : q + 7;
        const std::size_t t = from > line.size() ? std::string_view::npos : line.find(' ', from);
        if (t == std::string_view::npos || line[from - 1] != ' ')
            return fail("line " + std::to_string(i + 1) + " is not a round");
        take(line.substr(0, q + 6), line.substr(from, t - from), line.substr(t + 1));
    }
    const std::optional<LocalTime> at = read_save_time(tail[1]);
    if (!at) return fail("line " + std::to_string(n - 2) + " is not the time of saving");
    g.saved_at = *at;
    const std::vector<std::string_view> c = spaced_parts(tail[2], 7);
    if (c.size() != 7) return fail("line " + std::to_string(n - 1) + " is not the setup");
    g.noround = std::string(c[0]);
    g.ran_num1 = std::string(c[1]);
    g.ran_num2 = std::string(c[2]);
    g.add_key = c[3];
    g.minus_key = c[4];
    g.muti_key = c[5];
    g.div_key = c[6];
    g.version = tail[3];
    return g;
}

// The members of the JSON form's object, in the order their rules are checked: the whole
// numbers, the texts, the settings and the rounds; Other for any other key.
enum class Key {
    TimeMin,
    Score,
    HiCombo,
    Correct,
    Wrong,
    TimeSec,
    Accu,
    Time,
    Add,
    Minus,
    Multi,
    Div,
    Version,
    Round,
    RanNum1,
    RanNum2,
    Gameround,
    Other
};
constexpr const char* key_names[] = {
    "time_min", "score", "hi_combo", "correct", "wrong", "time_sec", "accu",     "time",     "add",
    "minus",    "multi", "div",      "version", "round", "ran_num1", "ran_num2", "gameround"};
constexpr std::size_t key_count = sizeof key_names / sizeof key_names[0];

Key key_of(std::string_view k) {
    for (std::size_t i = 0; i < key_count; ++i)
        if (k == key_names[i]) return static_cast<Key>(i);
    return Key::Other;
}

// The fields of a round, and any other key in it.
enum class RoundKey { Question, Time, Input, Other };

// Reads the JSON form as its events come: of each member of the object, the first with its key
// (as JsonValue::find gives it) and its kind; of the first "gameround" when it is an object,
// each round in turn, handed over when whole and right, up to the first that is not. The rules
// are applied once the whole text has read as JSON (see read_json_form).
class SavedGameEvents : public JsonEvents {
  public:
    explicit SavedGameEvents(const SavedRoundTaker& take) : take_(take) {}

    bool value(JsonValue&& v) override {
        if (depth_ == 0) {
            root = v.kind;
        } else if (depth_ == 1 && root == JsonValue::Kind::Object) {
            top_member(v.kind, &v);
        } else if (depth_ == 2 && in_rounds_) {
            end_round(false);
        } else if (depth_ == 3 && in_round_) {
            round_field(v.kind, &v);
        }
        return true;
    }

    bool key(std::string&& k) override {
        if (depth_ == 1) {
            top_key_ = key_of(k);
        } else if (depth_ == 2 && in_rounds_) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, rounds_seen_ + 1).ptr;
            round_key_right_ =
                k == std::string_view(digits, static_cast<std::size_t>(end - digits));
        } else if (depth_ == 3 && in_round_) {
            round_key_ = k == "question" ? RoundKey::Question
                         : k == "time"   ? RoundKey::Time
                         : k == "input"  ? RoundKey::Input
                                         : RoundKey::Other;
        }
        return true;
    }

    bool open(JsonValue::Kind kind) override {
        if (depth_ == 0) {
            root = kind;
        } else if (depth_ == 1 && root == JsonValue::Kind::Object) {
            if (top_member(kind, nullptr) && top_key_ == Key::Gameround &&
                kind == JsonValue::Kind::Object)
                in_rounds_ = true;
        } else if (depth_ == 2 && in_rounds_) {
            in_round_ = kind == JsonValue::Kind::Object;
            in_member_ = true;
            for (Field& f : round_fields_) f.seen = f.text = false;
        } else if (depth_ == 3 && in_round_) {
            round_field(kind, nullptr);
        }
        ++depth_;
        return true;
    }

    bool close() override {
        --depth_;
        if (depth_ == 2 && in_rounds_ && in_member_) {
            in_member_ = false;
            const bool whole = in_round_;
            in_round_ = false;
            end_round(whole);
        } else if (depth_ == 1 && in_rounds_) {
            in_rounds_ = false;
        }
        return true;
    }

    // A member of the object: its key's first, its kind and its value (nullptr for an object
    // or an array).
    struct Member {
        bool seen = false;
        JsonValue::Kind kind = JsonValue::Kind::Null;
        JsonValue value;
    };
    JsonValue::Kind root = JsonValue::Kind::Null;
    Member members[key_count];
    std::optional<std::size_t> bad_round;  // the first round that is not one, from 0

  private:
    // Notes the first member of the key just read; true when it was the first.
    bool top_member(JsonValue::Kind kind, JsonValue* v) {
        if (top_key_ == Key::Other) return false;
        Member& m = members[static_cast<std::size_t>(top_key_)];
        if (m.seen) return false;
        m.seen = true;
        m.kind = kind;
        if (v != nullptr) m.value = std::move(*v);
        return true;
    }

    void round_field(JsonValue::Kind kind, JsonValue* v) {
        if (round_key_ == RoundKey::Other) return;
        Field& f = round_fields_[static_cast<std::size_t>(round_key_)];
        if (f.seen) return;
        f.seen = true;
        f.text = kind == JsonValue::Kind::String;
        if (f.text) f.value = std::move(v->string);
    }

    // The member of "gameround" just read: a whole round (an object), or not.
    void end_round(bool object) {
        const std::size_t i = rounds_seen_++;
        if (bad_round) return;
        const Field& q = round_fields_[0];
        const Field& t = round_fields_[1];
        const Field& in = round_fields_[2];
        if (!round_key_right_ || !object || !q.text || !q.value.ends_with(" = ?? ") || !t.text ||
            !in.text) {
            bad_round = i;
            return;
        }
        take_(q.value, t.value, in.value);
    }

    struct Field {
        bool seen = false, text = false;
        std::string value;  // kept from round to round, so its room is reused
    };

    const SavedRoundTaker& take_;
    std::size_t depth_ = 0;
    Key top_key_ = Key::Other;
    bool in_rounds_ = false;  // within the first "gameround", an object
    bool in_member_ = false;  // within an object or array that is one of its members
    bool in_round_ = false;   // within one of them that is an object
    std::size_t rounds_seen_ = 0;
    bool round_key_right_ = false;  // the member's key is its number
    RoundKey round_key_ = RoundKey::Other;
    Field round_fields_[3];
};

// The JSON form (see saved_game_json): what the events kept, checked in the order of the
// rules, once the whole text reads as JSON.
Result<SavedGame> read_json_form(std::string_view data, const SavedRoundTaker& take) {
    SavedGameEvents doc(take);
    if (const Status read = read_json(data, doc); !read)
        return fail("not valid JSON (" + read.reason() + ")");
    using K = JsonValue::Kind;
    if (doc.root != K::Object) return fail("no JSON object");
    const auto member = [&doc](Key key, K kind) -> JsonValue* {
        auto& m = doc.members[static_cast<std::size_t>(key)];
        return m.seen && m.kind == kind ? &m.value : nullptr;
    };
    SavedGame g;
    const Key wholes[] = {Key::TimeMin, Key::Score, Key::HiCombo, Key::Correct, Key::Wrong};
    Whole* const whole_fields[] = {&g.minutes, &g.score, &g.highest_combo, &g.right, &g.wrong};
    for (std::size_t i = 0; i < 5; ++i) {
        const JsonValue* v = member(wholes[i], K::Whole);
        if (v == nullptr)
            return fail(std::string("no whole number \"") +
                        key_names[static_cast<std::size_t>(wholes[i])] + "\"");
        *whole_fields[i] = v->whole;
    }
    const Key texts[] = {Key::TimeSec, Key::Accu,  Key::Time, Key::Add,
                         Key::Minus,   Key::Multi, Key::Div,  Key::Version};
    std::string time_text;
    std::string* const text_fields[] = {&g.seconds,   &g.accuracy, &time_text, &g.add_key,
                                        &g.minus_key, &g.muti_key, &g.div_key, &g.version};
    for (std::size_t i = 0; i < 8; ++i) {
        JsonValue* v = member(texts[i], K::String);
        if (v == nullptr)
            return fail(std::string("no text \"") + key_names[static_cast<std::size_t>(texts[i])] +
                        "\"");
        *text_fields[i] = std::move(v->string);
    }
    const std::optional<LocalTime> at = read_save_time(time_text);
    if (!at) return fail("\"time\" is not the time of saving");
    g.saved_at = *at;
    const Key configs[] = {Key::Round, Key::RanNum1, Key::RanNum2};
    ConfigNumber* const config_fields[] = {&g.noround, &g.ran_num1, &g.ran_num2};
    for (std::size_t i = 0; i < 3; ++i) {
        if (JsonValue* v = member(configs[i], K::String))
            *config_fields[i] = std::move(v->string);
        else if (const JsonValue* w = member(configs[i], K::Whole))
            *config_fields[i] = w->whole;
        else
            return fail(std::string("no setting \"") +
                        key_names[static_cast<std::size_t>(configs[i])] + "\"");
    }
    const auto& rounds = doc.members[static_cast<std::size_t>(Key::Gameround)];
    if (!rounds.seen || rounds.kind != K::Object) return fail("no object \"gameround\"");
    if (doc.bad_round)
        return fail("round " + std::to_string(*doc.bad_round + 1) + " is not a round");
    return g;
}

// A config number as the text form writes it.
ConfigNumber as_text(const ConfigNumber& n) {
    return config_text(n);
}

}  // namespace

SavedGame saved_game_content(SaveFormat format, const GameRecord& r, const GameResults& res,
                             const LocalTime& t) {
    SavedGame g;
    const bool text = format == SaveFormat::Txt;
    // Both forms are all UTF-8 (JSON strings can hold nothing else): what the writer replaced
    // is read back replaced.
    const auto written = [](const std::string& s) { return valid_utf8_text(s); };
    g.minutes = res.minutes;
    g.seconds = format_sig(res.seconds, 4);
    g.accuracy = adaptive_sig(r.accuracy);
    g.score = r.score;
    g.highest_combo = r.highest_combo;
    g.right = r.right;
    g.wrong = r.wrong;
    for (std::size_t i = 0; i < r.rounds.size(); ++i)
        g.rounds.push_back(
            {written(r.rounds[i].question), round_time_text(res, i), written(r.rounds[i].typed)});
    g.saved_at = t;
    const GameConfig& c = r.setup;
    // The text form cannot show whether a number was typed, and its reader gives back strings. A
    // whole number 10 therefore becomes "10" here, or comparing with the SavedGame read back would
    // fail.
    g.noround = text ? as_text(c.noround) : c.noround;
    g.ran_num1 = text ? as_text(c.ran_num1) : c.ran_num1;
    g.ran_num2 = text ? as_text(c.ran_num2) : c.ran_num2;
    g.add_key = written(c.add_key);
    g.minus_key = written(c.minus_key);
    g.muti_key = written(c.muti_key);
    g.div_key = written(c.div_key);
    g.version = VERSION;
    return g;
}

Result<SavedGame> read_saved_game(std::string_view data, const SavedRoundTaker& take) {
    if (data.starts_with('{')) return read_json_form(data, take);
    return read_text_form(data, take);
}

Result<SavedGame> read_saved_game(std::string_view data) {
    std::vector<SavedRound> rounds;
    Result<SavedGame> g = read_saved_game(
        data, [&rounds](std::string_view question, std::string_view time, std::string_view typed) {
            rounds.push_back({std::string(question), std::string(time), std::string(typed)});
        });
    if (g) g->rounds = std::move(rounds);
    return g;
}

}  // namespace numbrook
