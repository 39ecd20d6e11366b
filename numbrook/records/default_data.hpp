// Default data files built into the program (generated from the data folder).
#pragma once

#include <string_view>

namespace numbrook {
std::string_view default_country_json();
std::string_view default_preset_json();
std::string_view default_setting_json();
}  // namespace numbrook
