// Picking a country from the paged country list, streamed from the file at every redraw.
#pragma once

#include <optional>
#include <string>

#include "numbrook/platform/seams.hpp"
#include "numbrook/present/screen.hpp"

namespace numbrook {

// mode 0: first-run form (no way out but a choice); mode 1: account form ("x" or "/" leaves).
// The list is read from data/country.json. Returns the chosen name, nullopt when left.
std::optional<std::string> country_selector(int mode, Screen& screen, Files& files);

}  // namespace numbrook
