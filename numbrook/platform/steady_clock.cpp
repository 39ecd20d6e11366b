// The real clock, the same on every system: the terminal's wait ends a sleep on Ctrl-C.
#include <algorithm>
#include <chrono>

#include "numbrook/platform/system.hpp"

namespace numbrook {

double SteadyClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep(double seconds) {
    console_.flush();
    if (!(seconds > 0)) return;
    const double end = now() + seconds;
    // Signals end the wait at once: Ctrl-C ends the sleep, any other sleeps on.
    while (!terminal_.interrupted()) {
        const double left = end - now();
        if (left <= 0) break;
        // Whole milliseconds, one more so the sleep never ends early; a day at most a turn.
        terminal_.wait(static_cast<int>(std::min(left, 86400.0) * 1000) + 1, false);
    }
}

}  // namespace numbrook
