// The key line on a POSIX terminal: the terminal owner's key mode, bytes read as they come.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>

#include "numbrook/platform/key_line.hpp"
#include "numbrook/platform/line_keys.hpp"

namespace numbrook {

namespace {

class TerminalKeyLine : public KeyLine {
  public:
    TerminalKeyLine(Terminal& terminal, Console& output, std::size_t depth, Terminal::EditKeys keys)
        : terminal_(terminal),
          output_(output),
          depth_(depth),
          keys_(keys),
          continues_(terminal.continues()),
          stopped_(terminal.stopped_seconds()) {}
    ~TerminalKeyLine() override { terminal_.restore_to(depth_); }
    TerminalKeyLine(const TerminalKeyLine&) = delete;
    TerminalKeyLine& operator=(const TerminalKeyLine&) = delete;

    KeyLineStep next(std::string& line, double seconds) override;

  private:
    Terminal& terminal_;
    Console& output_;
    std::size_t depth_;  // the restore steps from before key mode
    LineKeys keys_;
    unsigned continues_;  // the terminal's continues seen so far
    double stopped_;      // and its seconds stopped
    char in_[256];
    std::size_t in_pos_ = 0, in_end_ = 0;  // bytes read and not applied yet
    bool ended_ = false;
};

KeyLineStep TerminalKeyLine::next(std::string& line, double seconds) {
    using Steady = std::chrono::steady_clock;
    const Steady::time_point until =
        Steady::now() + std::chrono::duration_cast<Steady::duration>(
                            std::chrono::duration<double>(std::max(seconds, 0.0)));
    for (;;) {
        // No one sees the race once its output cannot be written: it ends as the input does.
        if (terminal_.interrupted() || ended_ || output_.output_fault())
            return {KeyLineEvent::Ended};
        if (terminal_.continues() != continues_) {
            // Gone on after a stop, which put the mode found back: key mode again.
            continues_ = terminal_.continues();
            terminal_.resume_key_mode();
            const double stopped = terminal_.stopped_seconds();
            const KeyLineStep step{KeyLineEvent::Resumed, stopped - stopped_};
            stopped_ = stopped;
            return step;
        }
        while (in_pos_ < in_end_) {
            switch (keys_.apply(static_cast<unsigned char>(in_[in_pos_++]), line)) {
                case LineKeys::Effect::None:
                    break;
                case LineKeys::Effect::Changed:
                    return {KeyLineEvent::Changed};
                case LineKeys::Effect::Enter:
                    return {KeyLineEvent::Enter};
                case LineKeys::Effect::End:
                    ended_ = true;
                    return {KeyLineEvent::Ended};
            }
        }
        output_.flush();
        const auto left = std::chrono::duration<double, std::milli>(until - Steady::now()).count();
        if (left <= 0) return {KeyLineEvent::Timeout};
        // Whole milliseconds, one more so that the wait never ends early.
        const int ms = static_cast<int>(std::min(std::ceil(left), 86400000.0)) + 1;
        const Terminal::Woken woken = terminal_.wait(ms);
        if (woken == Terminal::Woken::Timeout) return {KeyLineEvent::Timeout};
        if (woken == Terminal::Woken::Signal) continue;
        const ssize_t n = ::read(terminal_.in(), in_, sizeof in_);
        if (n > 0) {
            in_pos_ = 0;
            in_end_ = static_cast<std::size_t>(n);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            ended_ = true;  // a hang-up, or input that cannot be read
        }
    }
}

}  // namespace

std::unique_ptr<KeyLine> open_key_line(Terminal& terminal, Console& output) {
    const std::size_t depth = terminal.depth();
    Terminal::EditKeys keys;
    if (!terminal.enter_key_mode(keys)) return nullptr;
    return std::make_unique<TerminalKeyLine>(terminal, output, depth, keys);
}

}  // namespace numbrook
