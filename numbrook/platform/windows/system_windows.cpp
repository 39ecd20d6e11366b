// The calendar and the working directory on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "numbrook/platform/system.hpp"
#include "numbrook/platform/windows/wide_text.hpp"

namespace numbrook {

namespace {

// 100-nanosecond ticks of a time, for the difference between local time and UTC.
long long ticks(const SYSTEMTIME& t) {
    FILETIME f{};
    SystemTimeToFileTime(&t, &f);
    return static_cast<long long>(ULARGE_INTEGER{{f.dwLowDateTime, f.dwHighDateTime}}.QuadPart);
}

}  // namespace

LocalTime SystemCalendar::now() {
    SYSTEMTIME utc{}, local{};
    GetSystemTime(&utc);
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) local = utc;
    LocalTime lt;
    lt.weekday = local.wDayOfWeek;
    lt.day = local.wDay;
    lt.month = local.wMonth;
    lt.year = local.wYear;
    lt.hour = local.wHour;
    lt.minute = local.wMinute;
    lt.second = local.wSecond;
    lt.utc_offset_minutes = static_cast<int>((ticks(local) - ticks(utc)) / 600000000LL);
    return lt;
}

std::string current_path() {
    const DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring buf(n, L'\0');
    const DWORD got = GetCurrentDirectoryW(n, buf.data());
    if (got == 0 || got >= n) return ".";
    buf.resize(got);
    // The program's paths are "/" separated, which every Windows call takes as well.
    std::string path = narrow(buf);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

void write_bytes_as_they_are() {
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace numbrook
