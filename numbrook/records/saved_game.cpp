#include "numbrook/records/saved_game.hpp"

#include <cstdio>

#include "numbrook/game/version.hpp"
#include "numbrook/records/history_session.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/split.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook {

namespace {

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

std::string default_save_name(const LocalTime& t) {
    return two(t.hour) + two(t.minute) + two(t.second) + two(t.day) + two(t.month) +
           year_text(t.year) + utc_offset_text(t) + "_save";
}

std::string save_time_text(const LocalTime& t) {
    return two(t.hour) + " " + two(t.minute) + " " + two(t.second) + " " + two(t.day) + " " +
           two(t.month) + " " + year_text(t.year) + " " + utc_offset_text(t);
}

std::string saved_game_text(const GameRecord& r, const GameResults& res, const LocalTime& t) {
    const GameConfig& c = r.setup;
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
Result<SavedGame> read_text_form(std::string_view data) {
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
Result<SavedGame> read_json_form(std::string_view data) {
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

Result<SavedGame> read_saved_game(std::string_view data) {
    if (data.starts_with('{')) return read_json_form(data);
    return read_text_form(data);
}

}  // namespace numbrook
