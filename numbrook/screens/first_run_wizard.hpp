// Start-up's profile step: reading data/user_data.txt, and the first-run wizard that makes a
// new profile.
#pragma once

#include "numbrook/records/profile.hpp"
#include "numbrook/seams/files.hpp"
#include "numbrook/ui/screen.hpp"

namespace numbrook {

// Reads data/user_data.txt, creating it with the new-profile marker when it is missing, and
// runs the first-run wizard for a new or damaged profile. A profile that cannot be created,
// read or written gives one "[Error] ..." line and lives in memory only; an existing file
// that cannot be read is never overwritten.
Player load_profile(Screen& screen, Files& files);

}  // namespace numbrook
