// Texts from outside: the control-character filter leaves nothing a terminal acts on and
// only valid UTF-8; a JSON string literal of any text reads back as that text.
#include "fuzz/fuzz_check.hpp"
#include "numbrook/text/json.hpp"
#include "numbrook/text/terminal_text.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook::fuzz {
namespace {

// No C0 control (but those allowed), no DEL, no C1 control.
bool quiet(std::string_view t, bool lines_allowed) {
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto c = static_cast<unsigned char>(t[i]);
        if (c == '\n' || c == '\t') {
            if (!lines_allowed) return false;
            continue;
        }
        if (c < 0x20 || c == 0x7F) return false;
        if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) < 0xA0)
            return false;  // U+0080..U+009F
    }
    return true;
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::string_view text = as_text(data, size);

    const std::string lines = terminal_text(text);
    FUZZ_CHECK(valid_utf8(lines));
    FUZZ_CHECK(quiet(lines, true));
    const std::string one = terminal_text(text, one_line_text);
    FUZZ_CHECK(valid_utf8(one));
    FUZZ_CHECK(quiet(one, false));
    // Filtering twice changes nothing more.
    FUZZ_CHECK(terminal_text(one, one_line_text) == one);
    if (valid_utf8(text) && quiet(text, false)) FUZZ_CHECK(one == text);

    const Result<JsonValue> back = parse_json(json_quote(text));
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back->kind == JsonValue::Kind::String);
    if (valid_utf8(text)) FUZZ_CHECK(back->string == text);
    FUZZ_CHECK(valid_utf8(back->string));
    return 0;
}
