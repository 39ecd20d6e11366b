// The line that shows an upgrade of the history taking more than about a second: at a
// terminal drawn again in place as it goes, elsewhere written once and added to; Ctrl-C stops
// the upgrade, keeping what is done.
#pragma once

#include <cstdint>
#include <string>

#include "numbrook/records/history_migration.hpp"
#include "numbrook/screens/app.hpp"

namespace numbrook {

// After this long an upgrade shows itself.
inline constexpr double upgrade_shown_after = 1.0;

class UpgradeLine : public UpgradeWatch {
  public:
    // Writes on out, timed by clock; stopped by Ctrl-C at input.
    UpgradeLine(Console& out, Clock& clock, const Console& input);
    explicit UpgradeLine(Seams& app) : UpgradeLine(app.console, app.clock, app.console) {}
    void progress(const UpgradeProgress& p) override;
    bool stop_requested() override { return input_.interrupted(); }
    void ended(UpgradeEnd how) override;

  private:
    // The step's text: "step 1 of 2 (the coach's facts)".
    static std::string step_text(const UpgradeProgress& p);
    // Draws text over the line drawn before (at a terminal).
    void redraw(const std::string& text);

    Console& console_;
    Clock& clock_;
    const Console& input_;
    const bool in_place_;
    double started_ = -1, drawn_at_ = -1;
    bool shown_ = false;
    std::size_t step_ = 0;     // the step the line tells of (plain)
    std::int64_t tenths_ = 0;  // the tenths of it written (plain)
    std::size_t width_ = 0;    // the columns of the line drawn (terminal)
};

}  // namespace numbrook
