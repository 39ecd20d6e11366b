#include "numbrook/records/coach_bar.hpp"

#include "numbrook/game/fluency.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// More than any bar's text with its line break.
constexpr std::size_t max_bar_file = 64;

}  // namespace

Noted<double> load_bar(Files& files) {
    const std::string file = coach_bar_path;
    const Result<std::string> text = files.read(file, max_bar_file);
    if (text.missing()) return {default_bar, {}};
    const std::string fallback = "; the bar is " + float_text(default_bar) + "s";
    if (!text)
        return {default_bar,
                "[Error] Could not read " + file + " (" + text.reason() + ")" + fallback};
    std::string_view v = *text;
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r' || v.back() == ' '))
        v.remove_suffix(1);
    const std::optional<double> bar = parse_real(v);
    if (!bar || !(*bar > 0) || !(*bar <= longest_bar))
        return {default_bar, "[Error] " + file + " holds no bar in seconds" + fallback};
    return {*bar, {}};
}

Status save_bar(Files& files, double bar) {
    if (const Status made = files.make_dir("data"); !made) return made;
    return files.write_atomic(coach_bar_path, float_text(bar) + "\n");
}

}  // namespace numbrook
