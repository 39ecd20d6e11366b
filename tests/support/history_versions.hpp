// Histories of older versions, for the tests of upgrades: a history this program wrote, taken
// back to the schema an older program wrote by undoing the later steps (the rows an older
// program would have written stay as they are).
#pragma once

#include <cstdint>

#include "numbrook/records/sqlite.hpp"

namespace numbrook::testing {

// Takes the history's schema back to `version` (1 to history_version); false when a statement
// fails.
bool downgrade_history(sql::Database& db, std::int64_t version);

}  // namespace numbrook::testing
