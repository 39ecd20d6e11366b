// The country list reader, streamed through a small buffer: it counts and pages the list as
// the whole-document JSON reader sees it, whenever both accept the file.
#include <algorithm>

#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/country_list.hpp"
#include "numbrook/text/json.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    MapFiles files;
    files.files[country_list_path] = std::string(as_text(data, size));

    const Result<std::uint64_t> count = count_countries(files, country_list_path);
    if (!count) FUZZ_CHECK(!count.reason().empty());

    // The same list read whole: the named elements, their names and codes.
    const Result<JsonValue> doc = parse_json(as_text(data, size));
    std::vector<std::string> names, codes;
    bool is_list = doc && doc->kind == JsonValue::Kind::Array;
    if (is_list) {
        for (const JsonValue& e : doc->array) {
            if (e.kind != JsonValue::Kind::Object) continue;
            // The first member of that key holding a text counts.
            const JsonValue* name = nullptr;
            const JsonValue* code = nullptr;
            for (const JsonMember& m : e.object) {
                if (m.second.kind != JsonValue::Kind::String) continue;
                if (m.first == "name" && !name) name = &m.second;
                if (m.first == "code" && !code) code = &m.second;
            }
            if (!name) continue;
            names.push_back(name->string);
            codes.push_back(code ? code->string : "");
        }
    }
    if (count && is_list) FUZZ_CHECK(*count == names.size());

    // Pages of three from a few starts.
    for (std::uint64_t start : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{4}}) {
        const Result<CountryRows> rows = read_country_rows(files, country_list_path, start, 3);
        if (!rows) continue;
        FUZZ_CHECK(rows->names.size() == rows->codes.size());
        FUZZ_CHECK(rows->names.size() <= 3);
        if (!count || !is_list) continue;
        const std::size_t from = std::min<std::size_t>(start, names.size());
        const std::size_t to = std::min<std::size_t>(from + 3, names.size());
        FUZZ_CHECK(rows->names ==
                   std::vector<std::string>(names.begin() + from, names.begin() + to));
        FUZZ_CHECK(rows->codes ==
                   std::vector<std::string>(codes.begin() + from, codes.begin() + to));
    }
    return 0;
}
