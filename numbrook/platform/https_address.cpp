#include "numbrook/platform/https_address.hpp"

#include <string_view>

namespace numbrook {

bool starts_with_https(const std::string& url) {
    const std::string_view lead = "https://";
    if (url.size() < lead.size()) return false;
    for (std::size_t i = 0; i < lead.size(); ++i) {
        char c = url[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lead[i]) return false;
    }
    return true;
}

}  // namespace numbrook
