// JSON values that keep member order, exact whole numbers and whole-versus-real,
// read with RapidJSON's SAX reader and written as the game's one-line text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numbrook/text/numbers.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

struct JsonMember;

struct JsonValue {
    // GCC's -Wshadow flags the scoped enumerator Whole against the type Whole, though
    // the enumerator is only ever named as Kind::Whole.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind { Null, Bool, Whole, Real, String, Array, Object };
#pragma GCC diagnostic pop
    Kind kind = Kind::Null;
    bool boolean = false;
    Whole whole;
    double real = 0.0;
    std::string string;
    std::vector<JsonValue> array;
    std::vector<JsonMember> object;  // members in file order

    // The member of that key, or nullptr (first match in file order).
    const JsonValue* find(std::string_view key) const;
    // Appends a member.
    void add(std::string key, JsonValue value);
};

// One member of an object. A struct of its own rather than std::pair, which may not be
// instantiated with JsonValue still incomplete.
struct JsonMember {
    std::string first;  // the key
    JsonValue second;   // the value
};

// Values made to be written: a member's value, or a container to add members or elements to.
JsonValue json_bool(bool b);
JsonValue json_whole(Whole w);
JsonValue json_whole(std::int64_t n);
JsonValue json_real(double x);
JsonValue json_string(std::string s);
JsonValue json_array();   // empty
JsonValue json_object();  // empty

// Parses one JSON document (NaN, Infinity and -Infinity accepted); fails with the fault and
// its byte offset when the text is not JSON.
Result<JsonValue> parse_json(std::string_view text);

// The parts of a JSON document in document order, as parse_json reads them, for a reader that
// keeps only what it needs of a document too large to hold as JsonValues. Each returns false
// to stop the reading, with `error` as the reason.
class JsonEvents {
  public:
    virtual ~JsonEvents() = default;
    // A null, a boolean, a number (Whole or Real) or a string.
    virtual bool value(JsonValue&& v) = 0;
    // The key of the member whose value comes next.
    virtual bool key(std::string&& k) = 0;
    // An object or an array (the kind) begins.
    virtual bool open(JsonValue::Kind kind) = 0;
    // The innermost object or array ends.
    virtual bool close() = 0;

    std::string error;  // why the reading was stopped
};

// Reads one JSON document as parse_json does, handing its parts to `to` as they are read, in
// memory that does not grow with the text; fails as parse_json does.
Status read_json(std::string_view text, JsonEvents& to);

// One-line text: ", " between members, ": " after keys, \u escapes in lower case
// outside printable ASCII, reals by float_text, NaN/Infinity/-Infinity.
std::string write_json(const JsonValue& v);
// A JSON string literal of a UTF-8 text, quotes included.
std::string json_quote(std::string_view text);

}  // namespace numbrook
