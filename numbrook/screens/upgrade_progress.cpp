#include "numbrook/screens/upgrade_progress.hpp"

#include <algorithm>

#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

constexpr const char* lead = "Upgrading the history, ";
// A terminal's line is drawn again at most this often; it stays well within 80 columns, so
// that "\r" always finds its start.
constexpr double redraw_every = 0.1;

std::string count_text(std::int64_t n) {
    return whole_text(whole_i64(n));
}

// The share of the step done, in whole percent (0 .. 100).
std::int64_t percent_of(const UpgradeProgress& p) {
    if (p.total <= 0) return 0;
    const double share = static_cast<double>(std::clamp(p.done, std::int64_t{0}, p.total)) /
                         static_cast<double>(p.total);
    return static_cast<std::int64_t>(share * 100);
}

std::string seconds_text(double s) {
    return count_text(static_cast<std::int64_t>(std::max(0.0, s) + 0.5)) + " s";
}

}  // namespace

UpgradeLine::UpgradeLine(Console& out, Clock& clock, const Console& input)
    : console_(out), clock_(clock), input_(input), in_place_(out.shows_at_terminal()) {}

std::string UpgradeLine::step_text(const UpgradeProgress& p) {
    return "step " + count_text(static_cast<std::int64_t>(p.step)) + " of " +
           count_text(static_cast<std::int64_t>(p.steps)) + " (" + std::string(p.title) + ")";
}

void UpgradeLine::redraw(const std::string& text) {
    // The texts are ASCII: a byte a column.
    const std::size_t width = text.size();
    std::string out = "\r" + text;
    if (width < width_) out += std::string(width_ - width, ' ');
    width_ = width;
    console_.write(out);
    console_.flush();
}

void UpgradeLine::progress(const UpgradeProgress& p) {
    const double now = clock_.now();
    if (started_ < 0) started_ = now;
    if (!shown_ && now - started_ < upgrade_shown_after) return;
    const bool first = !shown_;
    shown_ = true;
    if (in_place_) {
        if (!first && now - drawn_at_ < redraw_every) return;
        drawn_at_ = now;
        std::string text = lead + step_text(p) + ": ";
        text += p.total > 0 ? count_text(percent_of(p)) + "%" : seconds_text(now - started_);
        redraw(text);
        return;
    }
    std::string out;
    if (first) out = lead;
    if (p.step != step_) {
        if (!first) out += "; ";
        out += step_text(p) + ":";
        step_ = p.step;
        tenths_ = 0;
    }
    // Each tenth of a step once, as it is passed.
    const std::int64_t tenths = percent_of(p) / 10;
    for (; tenths_ < tenths; ++tenths_) out += " " + count_text((tenths_ + 1) * 10) + "%";
    if (!out.empty()) {
        console_.write(out);
        console_.flush();
    }
}

void UpgradeLine::ended(UpgradeEnd how) {
    const double took = started_ < 0 ? 0 : clock_.now() - started_;
    const char* const stopped =
        "Upgrade stopped: what is done is kept, the rest is done at the next start.";
    switch (how) {
        case UpgradeEnd::Done:
            if (!shown_) return;
            if (in_place_)
                redraw("Upgraded the history in " + seconds_text(took) + ".");
            else
                console_.write("; done in " + seconds_text(took) + ".");
            break;
        case UpgradeEnd::Stopped:
            if (in_place_ && shown_)
                redraw(stopped);
            else
                console_.write(std::string(shown_ ? "\n" : "") + stopped);
            break;
        case UpgradeEnd::Failed:
            if (!shown_) return;
            break;
    }
    console_.write("\n");
    console_.flush();
}

}  // namespace numbrook
