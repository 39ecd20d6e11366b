/*
 * Converts text between UTF-8 and UTF-16 by calling the Windows conversion twice, first without a
 * buffer to learn the length and then to fill a string of that size; error codes become text
 * through the same conversion.
 */
#include "numbrook/platform/windows/wide_text.hpp"

#include <windows.h>

namespace numbrook {

std::wstring widen(std::string_view text) {
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), n);
    return out;
}

std::string narrow(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

std::string system_error_text(unsigned long code) {
    wchar_t* buf = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                           FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    std::string text = n ? narrow(std::wstring_view(buf, n)) : std::string();
    // FormatMessageW allocated this buffer itself; narrow has already copied the text out of it.
    if (buf) LocalFree(buf);
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    // Also reached when the message held nothing but blanks and full stops.
    if (text.empty()) text = "system error " + std::to_string(code);
    return text;
}

}  // namespace numbrook
