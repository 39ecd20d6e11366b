// What the HTTPS clients of every system check of an address before any request.
#pragma once

#include <string>

namespace numbrook {

// Whether the address starts with "https://", the scheme in any case.
bool starts_with_https(const std::string& url);

}  // namespace numbrook
