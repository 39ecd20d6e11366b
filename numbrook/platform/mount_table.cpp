/*
 * Walks the text of a mount table line by line and builds a list of drive folders from it. Each
 * line is split into views on the caller's text; the second field is the mount point, decoded
 * before it is tested, and the third is the file system type. A line that fails a test is dropped
 * and the walk goes on with the next.
 */
#include "numbrook/platform/mount_table.hpp"

#include <algorithm>
#include <array>

namespace numbrook {

namespace {

// File system types that hold no files of their own.
constexpr std::array<std::string_view, 22> pseudo_types = {
    "proc",       "sysfs",   "devtmpfs",  "devpts",     "cgroup",      "cgroup2",
    "mqueue",     "debugfs", "tracefs",   "securityfs", "pstore",      "bpf",
    "configfs",   "fusectl", "hugetlbfs", "autofs",     "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",    "selinuxfs", "nfsd"};

// Trees that belong to the running system rather than to its files.
constexpr std::array<std::string_view, 4> runtime_trees = {"/proc", "/sys", "/dev", "/run"};

bool in_tree(std::string_view path, std::string_view tree) {
    // The character after the prefix must be a slash or the end, so "/dev/shm" lies in "/dev" but
    // "/devices" does not.
    return path.substr(0, tree.size()) == tree &&
           (path.size() == tree.size() || path[tree.size()] == '/');
}

bool is_octal(char c) {
    return c >= '0' && c <= '7';
}

// The field with "\ooo" escapes decoded; other backslashes are kept as they are.
std::string unescape(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash. "\040" gives 0*64 + 4*8 + 0 = 32, a space;
        // "\777" would be 511, too large for a byte, so it stays as written.
        if (field[i] == '\\' && i + 3 < field.size() && is_octal(field[i + 1]) &&
            is_octal(field[i + 2]) && is_octal(field[i + 3])) {
            const int v =
                (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            if (v < 256) {
                out += static_cast<char>(v);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// The fields of a line, split at runs of blanks and tabs.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

std::vector<std::string> drive_roots(std::string_view mount_table) {
    std::vector<std::string> roots{"/"};
    std::size_t at = 0;
    while (at < mount_table.size()) {
        std::size_t end = mount_table.find('\n', at);
        if (end == std::string_view::npos) end = mount_table.size();
        const std::vector<std::string_view> f = fields_of(mount_table.substr(at, end - at));
        at = end + 1;
        if (f.size() < 3) continue;
        const std::string point = unescape(f[1]);
        // An escape "\000" decodes to a NUL, which would cut the path short wherever it is used as
        // a C string.
        if (point.empty() || point.front() != '/' || point.find('\0') != std::string::npos)
            continue;
        if (std::find(pseudo_types.begin(), pseudo_types.end(), f[2]) != pseudo_types.end())
            continue;
        if (std::any_of(runtime_trees.begin(), runtime_trees.end(),
                        [&](std::string_view t) { return in_tree(point, t); }))
            continue;
        // The list starts with "/", so the root's own line adds nothing, and a folder mounted over
        // twice keeps its first place.
        if (std::find(roots.begin(), roots.end(), point) == roots.end()) roots.push_back(point);
    }
    return roots;
}

}  // namespace numbrook
