// The mount table's reader: any bytes give "/" first, then absolute mount points without a
// NUL byte, each once, none inside the runtime's own trees; a table of lines written back
// from those points (with the table's octal escapes) reads back as the same list.
#include "fuzz/fuzz_check.hpp"
#include "numbrook/platform/mount_table.hpp"

namespace numbrook::fuzz {
namespace {

bool in_runtime_tree(std::string_view p) {
    for (std::string_view tree : {"/proc", "/sys", "/dev", "/run"})
        if (p.substr(0, tree.size()) == tree && (p.size() == tree.size() || p[tree.size()] == '/'))
            return true;
    return false;
}

// A mount point as the kernel writes it in the table: blanks, tabs, line breaks and
// backslashes as three-digit octal escapes.
std::string escaped(std::string_view point) {
    std::string out;
    for (char c : point) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\\') {
            const auto v = static_cast<unsigned char>(c);
            out += '\\';
            out += static_cast<char>('0' + v / 64);
            out += static_cast<char>('0' + v / 8 % 8);
            out += static_cast<char>('0' + v % 8);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace
}  // namespace numbrook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace numbrook;
    using namespace numbrook::fuzz;
    const std::vector<std::string> roots = drive_roots(as_text(data, size));
    FUZZ_CHECK(!roots.empty() && roots.front() == "/");
    std::string table;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const std::string& r = roots[i];
        FUZZ_CHECK(!r.empty() && r.front() == '/');
        FUZZ_CHECK(r.find('\0') == std::string::npos);
        FUZZ_CHECK(!in_runtime_tree(r));
        FUZZ_CHECK(std::find(roots.begin() + static_cast<std::ptrdiff_t>(i) + 1, roots.end(), r) ==
                   roots.end());
        table += "dev " + escaped(r) + " ext4 rw 0 0\n";
    }
    FUZZ_CHECK(drive_roots(table) == roots);
    return 0;
}
