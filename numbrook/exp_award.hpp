// The experience award of Next Game and the English ordinals it prints.
#pragma once

#include <string>

#include "numbrook/present/numbers.hpp"

namespace numbrook {

// The number's decimal text with its English ordinal suffix: 1st, 2nd, 3rd, 11th, -12th.
std::string pos_create(const Whole& n);

}  // namespace numbrook
