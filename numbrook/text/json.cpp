#include "numbrook/text/json.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <new>

#include "numbrook/text/utf8.hpp"

namespace numbrook {

const JsonValue* JsonValue::find(std::string_view key) const {
    for (const auto& [k, v] : object)
        if (k == key) return &v;
    return nullptr;
}

void JsonValue::add(std::string key, JsonValue value) {
    object.push_back(JsonMember{std::move(key), std::move(value)});
}

namespace {

JsonValue of_kind(JsonValue::Kind kind) {
    JsonValue v;
    v.kind = kind;
    return v;
}

}  // namespace

JsonValue json_bool(bool b) {
    JsonValue v = of_kind(JsonValue::Kind::Bool);
    v.boolean = b;
    return v;
}

JsonValue json_whole(Whole w) {
    JsonValue v = of_kind(JsonValue::Kind::Whole);
    v.whole = std::move(w);
    return v;
}

JsonValue json_whole(std::int64_t n) {
    return json_whole(whole_i64(n));
}

JsonValue json_real(double x) {
    JsonValue v = of_kind(JsonValue::Kind::Real);
    v.real = x;
    return v;
}

JsonValue json_string(std::string s) {
    JsonValue v = of_kind(JsonValue::Kind::String);
    v.string = std::move(s);
    return v;
}

JsonValue json_array() {
    return of_kind(JsonValue::Kind::Array);
}

JsonValue json_object() {
    return of_kind(JsonValue::Kind::Object);
}

namespace {

// Deeper documents are refused, so that freeing or writing a value never exhausts the stack.
constexpr std::size_t max_depth = 512;

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// True when t is exactly a JSON number: -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?
bool is_json_number(std::string_view t) {
    std::size_t i = 0, n = t.size();
    if (i < n && t[i] == '-') ++i;
    if (i >= n || !is_digit(t[i])) return false;
    if (t[i] == '0') {
        ++i;
    } else {
        while (i < n && is_digit(t[i])) ++i;
    }
    if (i < n && t[i] == '.') {
        ++i;
        if (i >= n || !is_digit(t[i])) return false;
        while (i < n && is_digit(t[i])) ++i;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (i >= n || !is_digit(t[i])) return false;
        while (i < n && is_digit(t[i])) ++i;
    }
    return i == n;
}

// RapidJSON refuses numbers beyond the double range even when it hands them over as
// text. So the stream hands it every well-formed number outside strings as "0" padded with
// blanks (same offsets, same acceptance), and the number's own text is queued for the
// handler, which reads them back in document order. The text is masked as it is read, so a
// large document is never copied.
class MaskedStream {
  public:
    using Ch = char;

    MaskedStream(std::string_view text, std::deque<std::string>& numbers)
        : text_(text), numbers_(numbers) {
        settle();
    }

    // Past the end it reads NUL bytes and never touches memory beyond the text (the reader
    // looks ahead inside a UTF-8 sequence, so a text ending in a lead byte must not send it
    // past the end).
    Ch Peek() const { return here_; }
    Ch Take() {
        const Ch c = here_;
        if (pos_ < text_.size()) {
            ++pos_;
            settle();
        }
        return c;
    }
    std::size_t Tell() const { return pos_; }

    // Writing is never asked of an input stream.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

  private:
    // The masked byte at pos_, once per position, in order.
    void settle() {
        if (pos_ >= text_.size()) {
            here_ = '\0';
            return;
        }
        const char c = text_[pos_];
        here_ = c;
        if (pos_ < token_end_) {
            if (masked_) here_ = ' ';
        } else if (in_string_) {
            if (escaped_)
                escaped_ = false;
            else if (c == '\\')
                escaped_ = true;
            else if (c == '"')
                in_string_ = false;
        } else if (c == '"') {
            in_string_ = true;
        } else if (c == '-' || is_digit(c)) {
            std::size_t j = pos_;
            while (j < text_.size() && (is_digit(text_[j]) || text_[j] == '-' || text_[j] == '+' ||
                                        text_[j] == '.' || text_[j] == 'e' || text_[j] == 'E'))
                ++j;
            const std::string_view token = text_.substr(pos_, j - pos_);
            masked_ = is_json_number(token);
            if (masked_) {
                numbers_.emplace_back(token);
                here_ = '0';
            }
            token_end_ = j;
        }
    }

    std::string_view text_;
    std::deque<std::string>& numbers_;
    std::size_t pos_ = 0;
    Ch here_ = '\0';
    bool in_string_ = false;     // within a string literal
    bool escaped_ = false;       // the byte after a backslash in one
    std::size_t token_end_ = 0;  // the end of the number-like token pos_ is in
    bool masked_ = false;        // that token is a number, handed over as "0" and blanks
};

// Turns RapidJSON's events into JsonEvents: numbers read back from their own texts, strings
// and keys checked for valid UTF-8, nesting bounded.
class EventReader {
  public:
    using Ch = char;

    EventReader(std::deque<std::string>& numbers, JsonEvents& to) : numbers_(numbers), to_(to) {}

    bool Null() { return pass(to_.value(JsonValue{})); }
    bool Bool(bool b) { return pass(to_.value(json_bool(b))); }
    // Never called with kParseNumbersAsStringsFlag.
    bool Int(int) { return false; }
    bool Uint(unsigned) { return false; }
    bool Int64(int64_t) { return false; }
    bool Uint64(uint64_t) { return false; }
    bool Double(double) { return false; }

    bool RawNumber(const char* str, rapidjson::SizeType length, bool) {
        std::string raw(str, length);
        bool numeric = !raw.empty() &&
                       (is_digit(raw[0]) || (raw[0] == '-' && raw.size() > 1 && is_digit(raw[1])));
        JsonValue v;
        if (numeric) {
            if (!numbers_.empty()) {
                raw = std::move(numbers_.front());
                numbers_.pop_front();
            }
            if (raw.find_first_of(".eE") == std::string::npos) {
                v.kind = JsonValue::Kind::Whole;
                if (v.whole.set_str(raw, 10) != 0) return fail("Invalid number " + raw);
            } else {
                auto r = parse_real(raw);
                if (!r) return fail("Invalid number " + raw);
                v.kind = JsonValue::Kind::Real;
                v.real = *r;
            }
        } else {
            // NaN, Inf or Infinity, with an optional minus sign.
            v.kind = JsonValue::Kind::Real;
            bool minus = raw[0] == '-';
            if (raw.find('N') != std::string::npos)
                v.real = std::numeric_limits<double>::quiet_NaN();
            else
                v.real = minus ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
        }
        return pass(to_.value(std::move(v)));
    }

    bool String(const char* str, rapidjson::SizeType length, bool) {
        JsonValue v = json_string(std::string(str, length));
        // Raw bytes are validated by the reader; a lone \udc00..\udfff escape is not.
        if (!valid_utf8(v.string)) return fail("The surrogate pair in string is invalid");
        return pass(to_.value(std::move(v)));
    }

    bool Key(const char* str, rapidjson::SizeType length, bool) {
        std::string key(str, length);
        if (!valid_utf8(key)) return fail("The surrogate pair in string is invalid");
        return pass(to_.key(std::move(key)));
    }

    bool StartObject() { return open(JsonValue::Kind::Object); }
    bool StartArray() { return open(JsonValue::Kind::Array); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

    std::string error;  // set when the reading was stopped here or by the events' receiver

  private:
    bool fail(std::string why) {
        error = std::move(why);
        return false;
    }
    // The receiver's answer; its reason when it stopped the reading.
    bool pass(bool going_on) {
        if (!going_on) error = to_.error.empty() ? "Stopped by the reader" : to_.error;
        return going_on;
    }

    bool open(JsonValue::Kind kind) {
        if (depth_ >= max_depth)
            return fail("Nested deeper than " + std::to_string(max_depth) + " levels");
        ++depth_;
        return pass(to_.open(kind));
    }

    bool close() {
        --depth_;
        return pass(to_.close());
    }

    std::deque<std::string>& numbers_;
    JsonEvents& to_;
    std::size_t depth_ = 0;
};

// Builds JsonValues from the events, keeping member order.
class Builder : public JsonEvents {
  public:
    bool value(JsonValue&& v) override { return put(std::move(v)); }
    bool key(std::string&& k) override {
        keys_.push_back(std::move(k));
        return true;
    }
    bool open(JsonValue::Kind kind) override {
        JsonValue v;
        v.kind = kind;
        stack_.push_back(std::move(v));
        return true;
    }
    bool close() override {
        JsonValue v = std::move(stack_.back());
        stack_.pop_back();
        return put(std::move(v));
    }

    JsonValue root;

  private:
    bool put(JsonValue v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (stack_.back().kind == JsonValue::Kind::Array) {
            stack_.back().array.push_back(std::move(v));
        } else {
            stack_.back().add(std::move(keys_.back()), std::move(v));
            keys_.pop_back();
        }
        return true;
    }

    std::vector<JsonValue> stack_;
    std::vector<std::string> keys_;  // one pending key per open object
};

void append_hex4(std::string& out, unsigned unit) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 0xFu];
}

void write_value(std::string& out, const JsonValue& v) {
    switch (v.kind) {
        case JsonValue::Kind::Null:
            out += "null";
            break;
        case JsonValue::Kind::Bool:
            out += v.boolean ? "true" : "false";
            break;
        case JsonValue::Kind::Whole:
            out += whole_text(v.whole);
            break;
        case JsonValue::Kind::Real:
            if (std::isnan(v.real))
                out += "NaN";
            else if (std::isinf(v.real))
                out += v.real > 0 ? "Infinity" : "-Infinity";
            else
                out += float_text(v.real);
            break;
        case JsonValue::Kind::String:
            out += json_quote(v.string);
            break;
        case JsonValue::Kind::Array:
            out += '[';
            for (std::size_t i = 0; i < v.array.size(); ++i) {
                if (i) out += ", ";
                write_value(out, v.array[i]);
            }
            out += ']';
            break;
        case JsonValue::Kind::Object:
            out += '{';
            for (std::size_t i = 0; i < v.object.size(); ++i) {
                if (i) out += ", ";
                out += json_quote(v.object[i].first);
                out += ": ";
                write_value(out, v.object[i].second);
            }
            out += '}';
            break;
    }
}

// Reads a text with no byte order mark and no NUL byte; skipped counts into the offsets.
Status read_prepared(std::string_view text, std::size_t skipped, JsonEvents& to) {
    std::deque<std::string> numbers;
    EventReader events(numbers, to);
    rapidjson::Reader reader;
    MaskedStream stream(text, numbers);
    constexpr unsigned flags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
        rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::ParseResult result = reader.Parse<flags>(stream, events);
    if (result.IsError()) {
        std::string why = events.error;
        if (why.empty()) {
            why = rapidjson::GetParseError_En(result.Code());
            if (!why.empty() && why.back() == '.') why.pop_back();
        }
        return fail(why + " at offset " + std::to_string(result.Offset() + skipped));
    }
    return {};
}

}  // namespace

Status read_json(std::string_view text, JsonEvents& to) {
    // A byte order mark, as some editors write, is skipped; offsets still count it.
    std::size_t skipped = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
        skipped = 3;
    }
    // The reader takes a NUL byte for the end of the text; JSON never allows one raw.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        return fail("Unexpected NUL byte at offset " + std::to_string(nul + skipped));

    // A hostile document can ask for more memory than there is: that is a failed read too.
    try {
        return read_prepared(text, skipped, to);
    } catch (const std::bad_alloc&) {
        return fail("Not enough memory to hold the document");
    }
}

Result<JsonValue> parse_json(std::string_view text) {
    Builder builder;
    if (Status read = read_json(text, builder); !read) return std::move(read).failure();
    return std::move(builder.root);
}

std::string write_json(const JsonValue& v) {
    std::string out;
    write_value(out, v);
    return out;
}

// Bytes that are not well-formed UTF-8 are written as U+FFFD, one per maximal ill-formed
// part (the Unicode recommendation), so the file always holds valid JSON text.
std::string json_quote(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp;
        std::size_t bad = 0;
        std::size_t n = utf8_decode(text, i, cp, bad);
        if (n == 0) {
            cp = 0xFFFD;
            n = bad;
        }
        i += n;
        switch (cp) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            default:
                break;
        }
        if (cp >= 0x20 && cp <= 0x7E) {
            out += static_cast<char>(cp);
        } else if (cp <= 0xFFFF) {
            append_hex4(out, static_cast<unsigned>(cp));
        } else {
            unsigned u = static_cast<unsigned>(cp) - 0x10000u;
            append_hex4(out, 0xD800u + (u >> 10));
            append_hex4(out, 0xDC00u + (u & 0x3FFu));
        }
    }
    out += '"';
    return out;
}

}  // namespace numbrook
