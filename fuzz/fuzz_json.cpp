// The JSON reader: never reads past the text; whatever it accepts is written as one line
// that reads back to the same value and is written again unchanged; and it accepts what
// RapidJSON's own document reader accepts, but for what it refuses on purpose.
#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

#include "fuzz/fuzz_check.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/utf8.hpp"

namespace {

bool contains(const std::string& s, std::string_view part) {
    return s.find(part) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::string_view text = as_text(data, size);
    const Result<JsonValue> v = parse_json(text);

    // RapidJSON's document reader over a bounded stream, with the same options (straight on the
    // bytes: its length-taking Parse skips any of a byte order mark's bytes on their own).
    if (text.find('\0') == std::string_view::npos) {
        rapidjson::Document doc;
        constexpr unsigned flags =
            rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
            rapidjson::kParseNanAndInfFlag | rapidjson::kParseValidateEncodingFlag;
        rapidjson::MemoryStream stream(text.data(), text.size());
        doc.ParseStream<flags>(stream);
        // Refused on purpose: deep nesting and escapes that make no valid UTF-8.
        if (!doc.HasParseError() && !v)
            FUZZ_CHECK(contains(v.reason(), "Nested deeper") || contains(v.reason(), "surrogate"));
    }

    if (!v) {
        FUZZ_CHECK(!v.reason().empty());
        return 0;
    }
    const std::string once = write_json(*v);
    FUZZ_CHECK(valid_utf8(once));
    FUZZ_CHECK(once.find('\n') == std::string::npos);
    const Result<JsonValue> again = parse_json(once);
    FUZZ_CHECK(again.ok());
    FUZZ_CHECK(write_json(*again) == once);
    FUZZ_CHECK(again->kind == v->kind);
    return 0;
}
