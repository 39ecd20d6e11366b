#include <windows.h>

#include "numbrook/platform/pager.hpp"

namespace numbrook {

std::optional<Console::Size> terminal_size(int) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return std::nullopt;
    const auto columns = info.srWindow.Right - info.srWindow.Left + 1;
    const auto rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (columns <= 0 || rows <= 0) return std::nullopt;
    return Console::Size{static_cast<std::size_t>(columns), static_cast<std::size_t>(rows)};
}

// The Windows console has no pager as a matter of course: the report is written as it is.
bool run_pager(std::string_view) {
    return false;
}

}  // namespace numbrook
