// The detail view of a finished game: times and questions round by round.
#pragma once

#include "numbrook/screens/app.hpp"

namespace numbrook {

void detail_view(App& app);

}  // namespace numbrook
