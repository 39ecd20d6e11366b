#include "numbrook/game/release_links.hpp"

#include <algorithm>

// Set by the build (CMakeLists.txt); these fallbacks only serve a build without them.
#ifndef NUMBROOK_RELEASE_ARCHIVE
#define NUMBROOK_RELEASE_ARCHIVE "https://numbrook.invalid/archive"
#endif
#ifndef NUMBROOK_DOWNLOAD_PAGE
#define NUMBROOK_DOWNLOAD_PAGE "https://numbrook.invalid/download"
#endif
#ifndef NUMBROOK_PROJECT_PAGE
#define NUMBROOK_PROJECT_PAGE "https://numbrook.invalid/"
#endif

namespace numbrook {

ReleaseLinks built_in_links() {
    return ReleaseLinks{NUMBROOK_RELEASE_ARCHIVE, NUMBROOK_DOWNLOAD_PAGE, NUMBROOK_PROJECT_PAGE};
}

std::string version_address(const ReleaseLinks& links) {
    return links.archive + "/main/current_official_version.txt";
}

std::string change_log_address(const ReleaseLinks& links) {
    return links.archive + "/main/doc/change_log.txt";
}

bool address_configured(std::string_view address) {
    // The host: after "scheme://" and any "user@", up to the port, path, query or fragment.
    const std::size_t scheme = address.find("://");
    if (scheme != std::string_view::npos) address.remove_prefix(scheme + 3);
    address = address.substr(0, address.find_first_of("/?#"));
    const std::size_t at = address.rfind('@');
    if (at != std::string_view::npos) address.remove_prefix(at + 1);
    address = address.substr(0, address.find(':'));
    while (!address.empty() && address.back() == '.') address.remove_suffix(1);
    std::string host(address);
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    const std::string_view tld = "invalid";
    if (host == tld) return false;
    return !(host.size() > tld.size() && host.ends_with(tld) &&
             host[host.size() - tld.size() - 1] == '.');
}

}  // namespace numbrook
