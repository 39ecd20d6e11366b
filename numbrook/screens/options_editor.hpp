// The options editor: the settings page by page, changed, reset and saved.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void options_editor(App& app);

}  // namespace numbrook
