// The settings reader: any file gives twelve settings; saved and read again they are the same
// values of the same kinds, and saving them again writes the same line.
#include <cmath>

#include "fuzz/fuzz_check.hpp"
#include "numbrook/records/settings.hpp"
#include "numbrook/text/utf8.hpp"

namespace numbrook::fuzz {
namespace {

bool same_value(const SettingValue& a, const SettingValue& b) {
    if (a.index() != b.index()) return false;
    if (const double* x = std::get_if<double>(&a)) {
        const double y = std::get<double>(b);
        return (std::isnan(*x) && std::isnan(y)) ||
               (*x == y && std::signbit(*x) == std::signbit(y));
    }
    if (const std::string* s = std::get_if<std::string>(&a)) {
        // Text that is not UTF-8 is written with U+FFFD in place of the bad bytes.
        return !valid_utf8(*s) || *s == std::get<std::string>(b);
    }
    return a == b;
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    MapFiles files;
    files.files[setting_path] = std::string(as_text(data, size));
    const Noted<Settings> first = load_setting(files);
    FUZZ_CHECK(first.notice.empty() || first.notice.rfind("[Error] ", 0) == 0);
    FUZZ_CHECK(first.notice.find('\n') == std::string::npos);
    // A file that could not be used is never replaced.
    if (!first.notice.empty()) FUZZ_CHECK(files.files[setting_path] == as_text(data, size));

    // Texts whose escapes make the file too large to read back are never written.
    if (!setting_file_fits(first.value)) {
        FUZZ_CHECK(!save_setting(first.value, files).ok());
        return 0;
    }
    FUZZ_CHECK(save_setting(first.value, files).ok());
    const std::string line = files.files[setting_path];
    const Noted<Settings> second = load_setting(files);
    FUZZ_CHECK(second.notice.empty());
    for (std::size_t i = 0; i < setting_count; ++i)
        FUZZ_CHECK(same_value(first.value.value[i], second.value.value[i]));
    FUZZ_CHECK(save_setting(second.value, files).ok());
    FUZZ_CHECK(files.files[setting_path] == line);
    return 0;
}
