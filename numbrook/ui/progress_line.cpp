#include "numbrook/ui/progress_line.hpp"

#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// The step's time before the line begins, in seconds.
constexpr double quiet_for = 1.0;

}  // namespace

ProgressLine::ProgressLine(Console& out, Clock& clock, std::string label)
    : out_(out), clock_(clock), label_(std::move(label)), started_(clock.now()) {}

void ProgressLine::operator()(std::int64_t done, std::int64_t total) {
    if (!begun_) {
        if (clock_.now() - started_ < quiet_for) return;
        out_.write(label_ + ":");
        begun_ = true;
    }
    const std::int64_t tenths = total > 0 ? std::min<std::int64_t>(10, done * 10 / total) : 10;
    for (; shown_ < tenths; ++shown_)
        out_.write(" " + whole_text(whole_i64((shown_ + 1) * 10)) + " %");
    out_.flush();
}

void ProgressLine::finish() {
    if (!begun_) return;
    out_.write("\n");
    begun_ = false;
}

}  // namespace numbrook
