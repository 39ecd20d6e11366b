#include "numbrook/records/saved_game.hpp"

#include <algorithm>
#include <cstdio>

#include "numbrook/game/version.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook {

namespace {

// The rounds written: every round played, as far as all three lists reach.
std::size_t rounds_of(const SessionRecord& r) {
    return std::min({r.question_store.size(), r.timestorage.size(), r.input_answer.size()});
}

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

JsonValue json_object() {
    JsonValue v;
    v.kind = JsonValue::Kind::Object;
    return v;
}

}  // namespace

const char* format_extension(SaveFormat format) {
    return format == SaveFormat::Txt ? "txt" : "json";
}

std::string default_save_name(const LocalTime& t) {
    return two(t.hour) + two(t.minute) + two(t.second) + two(t.day) + two(t.month) +
           year_text(t.year) + utc_offset_text(t) + "_save";
}

std::string save_time_text(const LocalTime& t) {
    return two(t.hour) + " " + two(t.minute) + " " + two(t.second) + " " + two(t.day) + " " +
           two(t.month) + " " + year_text(t.year) + " " + utc_offset_text(t);
}

std::string saved_game_text(const SessionRecord& r, const GameConfig& c, const LocalTime& t) {
    std::string out = whole_text(r.time_min) + " " + format_sig(r.time_sec, 4) + " " +
                      r.text_real_accu + " " + whole_text(r.score) + " " + whole_text(r.hi_combo) +
                      " " + whole_text(r.correct) + " " + whole_text(r.wrong) + "\n\n";
    const std::size_t n = rounds_of(r);
    for (std::size_t i = 0; i < n; ++i)
        out += r.question_store[i] + " " + format_sig(r.timestorage[i], 4) + " " +
               r.input_answer[i] + "\n";
    out += "\n" + save_time_text(t) + "\n";
    out += config_text(c.noround) + " " + config_text(c.ran_num1) + " " + config_text(c.ran_num2) +
           " " + c.add_key + " " + c.minus_key + " " + c.muti_key + " " + c.div_key + "\n";
    out += VERSION;
    return valid_utf8_text(out);
}

std::string saved_game_json(const SessionRecord& r, const GameConfig& c, const LocalTime& t) {
    JsonValue rounds = json_object();
    const std::size_t n = rounds_of(r);
    for (std::size_t i = 0; i < n; ++i) {
        JsonValue round = json_object();
        round.add("question", json_string(r.question_store[i]));
        round.add("time", json_string(format_sig(r.timestorage[i], 4)));
        round.add("input", json_string(r.input_answer[i]));
        rounds.add(std::to_string(i + 1), std::move(round));
    }
    JsonValue doc = json_object();
    auto add = [&doc](const char* key, JsonValue v) { doc.add(key, std::move(v)); };
    add("time_min", json_whole(r.time_min));
    add("time_sec", json_string(format_sig(r.time_sec, 4)));
    add("accu", json_string(r.text_real_accu));
    add("score", json_whole(r.score));
    add("hi_combo", json_whole(r.hi_combo));
    add("correct", json_whole(r.correct));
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

std::string saved_game(SaveFormat format, const SessionRecord& r, const GameConfig& c,
                       const LocalTime& t) {
    return format == SaveFormat::Txt ? saved_game_text(r, c, t) : saved_game_json(r, c, t);
}

}  // namespace numbrook
