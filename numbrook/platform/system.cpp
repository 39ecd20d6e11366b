#include "numbrook/platform/system.hpp"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace numbrook {

double SteadyClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::sleep(double seconds) {
    if (console_) console_->flush();
    if (!(seconds > 0)) return;
    using namespace std::chrono;
    const double start = now();
    // Sleep in short steps so Ctrl-C is noticed promptly.
    while (!interrupted()) {
        const double left = seconds - (now() - start);
        if (left <= 0) break;
        std::this_thread::sleep_for(duration<double>(std::min(left, 0.05)));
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

void ignore_write_signals() {
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
}

}  // namespace numbrook
