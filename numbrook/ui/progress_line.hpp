// One line that shows how far a long step has come, begun only once the step has taken more
// than a second: "Updating the history: 10 % 20 % ... 100 %".
#pragma once

#include <cstdint>
#include <string>

#include "numbrook/seams/clock.hpp"
#include "numbrook/seams/console.hpp"

namespace numbrook {

class ProgressLine {
  public:
    // The label opens the line on out; the clock tells when a second has passed since now.
    ProgressLine(Console& out, Clock& clock, std::string label);
    // How far the step has come: each tenth reached is shown once the line has begun.
    void operator()(std::int64_t done, std::int64_t total);
    // Ends the line, when it was begun.
    void finish();

  private:
    Console& out_;
    Clock& clock_;
    std::string label_;
    double started_;
    bool begun_ = false;
    std::int64_t shown_ = 0;  // the tenths shown
};

}  // namespace numbrook
