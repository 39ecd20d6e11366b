// Picking a country from the paged country list, streamed from the file at every redraw.
#pragma once

#include <optional>
#include <string>

#include "numbrook/seams/files.hpp"
#include "numbrook/ui/screen.hpp"

namespace numbrook {

// FirstRun: the wizard's form, with no way out but a choice. Account: "x" or "/" leaves.
enum class CountryForm { FirstRun, Account };

// The list is read from data/country.json. Returns the chosen name, nullopt when left.
// A missing, unreadable or malformed list prints one "[Error] ..." line per redraw and is
// shown empty. The first-run form on an empty or unusable list prints one "[Error] ..."
// line and returns "Unknown", since it offers nothing to choose and no way out.
std::optional<std::string> country_selector(CountryForm form, Screen& screen, Files& files);

}  // namespace numbrook
