#include "numbrook/platform/system.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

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

LocalTime SystemCalendar::now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.weekday = tm.tm_wday;
    lt.day = tm.tm_mday;
    lt.month = tm.tm_mon + 1;
    lt.year = tm.tm_year + 1900;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    lt.utc_offset_minutes = static_cast<int>(tm.tm_gmtoff / 60);
    return lt;
}

std::string current_path() {
    std::string buf(4096, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

}  // namespace numbrook
