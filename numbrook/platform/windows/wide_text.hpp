// Windows' wide-character texts (UTF-16) and the program's UTF-8, and the system's error texts.
#pragma once

#include <string>
#include <string_view>

namespace numbrook {

// The UTF-16 form of UTF-8 text; invalid bytes become U+FFFD.
std::wstring widen(std::string_view text);
// The UTF-8 form of UTF-16 text; unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view text);
// The system's text for an error code (GetLastError), in one line without a final full stop.
std::string system_error_text(unsigned long code);

}  // namespace numbrook
