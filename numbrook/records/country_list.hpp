// The country list data/country.json, streamed: never held whole, read anew at every use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "numbrook/seams/files.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

// Path of the country list, relative to the program's folder.
inline constexpr const char* country_list_path = "data/country.json";

// The rows of one page of the country list.
struct CountryRows {
    std::vector<std::string> names;  // of the named elements at positions start, start + 1, ...
    std::vector<std::string> codes;  // of the same elements; "" for an element without "code"
};

// The list is a top-level JSON array; an element is counted when it is an object with a
// string member "name" (only members of the element itself are looked at, nested values
// are skipped). Both readers stream the file through a small fixed buffer.

// Number of named elements (one pass). Fails ("could not be read (...)" or "is not a valid
// country list (...)") when the file cannot be read or is not such a list.
Result<std::uint64_t> count_countries(Files& files, const std::string& path);
// Names, then codes, of at most size named elements from position start (two passes, each
// stopping after the page). Fails as count_countries.
Result<CountryRows> read_country_rows(Files& files, const std::string& path, std::uint64_t start,
                                      std::size_t size);

}  // namespace numbrook
