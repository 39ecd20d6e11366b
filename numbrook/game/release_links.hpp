// Where releases live: build settings (the CMake cache variables NUMBROOK_RELEASE_ARCHIVE,
// NUMBROOK_DOWNLOAD_PAGE and NUMBROOK_PROJECT_PAGE).
#pragma once

#include <string>
#include <string_view>

namespace numbrook {

struct ReleaseLinks {
    std::string archive;        // base address; the files lie under "{archive}/main/"
    std::string download_page;  // only printed
    std::string project_page;   // only printed
};

// The addresses this build was configured with.
ReleaseLinks built_in_links();

// The version file and the change log in the archive.
std::string version_address(const ReleaseLinks& links);
std::string change_log_address(const ReleaseLinks& links);

// False when the address's host is under the reserved .invalid domain: the build was not
// given a real release archive, so there is nothing to fetch.
bool address_configured(std::string_view address);

}  // namespace numbrook
