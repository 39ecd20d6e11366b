// A quick reader for the passes over the country list: a small JSON scanner that copies only
// the strings a pass keeps. It reads well-formed lists; on anything else it gives up, and the
// caller reads the file again with the full parser, which names the fault.
// It pays on the shipped list: the last page's three passes take under half the time of
// RapidJSON's reader alone, a redraw of the selector about two thirds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "numbrook/seams/files.hpp"

namespace numbrook {

// Which values a pass keeps: none (it counts), the names, or the codes.
enum class ListPass { Count, Names, Codes };

enum class ScanOutcome {
    Read,        // the pass is complete: out and named hold its result
    NotSure,     // not a list this scanner reads (maybe not JSON at all): read it again
    ReadFailed,  // a read of the file failed
};

// One pass over the list as the country list reader defines it: named counts the elements
// that have a "name"; Names and Codes passes append the values of the named elements at
// positions start .. start + size - 1 to out and stop after them.
ScanOutcome scan_country_list(InputStream& in, ListPass pass, std::uint64_t start, std::size_t size,
                              std::vector<std::string>* out, std::uint64_t& named);

}  // namespace numbrook
