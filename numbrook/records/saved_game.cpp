#include "numbrook/records/saved_game.hpp"

#include <cstdio>

#include "numbrook/game/version.hpp"
#include "numbrook/text/json.hpp"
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

JsonValue json_string(std::string s) {
    JsonValue v;
    v.kind = JsonValue::Kind::String;
    v.string = std::move(s);
    return v;
}

JsonValue json_whole(const Whole& w) {
    JsonValue v;
    v.kind = JsonValue::Kind::Whole;
    v.whole = w;
    return v;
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

JsonValue json_object() {
    JsonValue v;
    v.kind = JsonValue::Kind::Object;
    return v;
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

}  // namespace numbrook
