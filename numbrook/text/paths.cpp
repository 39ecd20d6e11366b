#include "numbrook/text/paths.hpp"

namespace numbrook {

std::string child_path(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string parent_path(const std::string& folder) {
    const std::size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos) return folder;
    if (slash == 0) return "/";
    // A Windows drive's root ("C:/") is its own parent, as "/" is.
    if (slash == 2 && folder[1] == ':') return folder.substr(0, 3);
    return folder.substr(0, slash);
}

}  // namespace numbrook
