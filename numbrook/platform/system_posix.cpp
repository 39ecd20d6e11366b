// The calendar and the working directory on POSIX systems.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "numbrook/platform/system.hpp"

namespace numbrook {

LocalTime SystemCalendar::now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.weekday = tm.tm_wday;
    lt.day = tm.tm_mday;
    // The C library counts months from 0 and years from 1900: March 2024 arrives as 2 and 124.
    lt.month = tm.tm_mon + 1;
    lt.year = tm.tm_year + 1900;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    // Seconds east of UTC, negative to the west: -12600 gives -210.
    lt.utc_offset_minutes = static_cast<int>(tm.tm_gmtoff / 60);
    return lt;
}

std::string current_path() {
    std::string buf(4096, '\0');
    while (::getcwd(buf.data(), buf.size()) == nullptr) {
        // Only a path too long for the buffer is retried, at double the size; a removed directory,
        // say, gives ".".
        if (errno != ERANGE) return ".";
        buf.resize(buf.size() * 2);
    }
    // Drops the zero bytes after the path, which would otherwise count in its size.
    buf.resize(std::strlen(buf.c_str()));
    return buf;
}

void write_bytes_as_they_are() {}

}  // namespace numbrook
