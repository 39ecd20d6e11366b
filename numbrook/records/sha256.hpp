// SHA-256 of a text, for recognising a file imported before by its content.
#pragma once

#include <string>
#include <string_view>

namespace numbrook {

// The digest as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view data);

}  // namespace numbrook
