// A SQLite VFS that calls a hook before each step that changes the disk (a write, a sync, a
// truncation, a deletion) and otherwise passes everything to the system's VFS. Installed as
// the default VFS by the tests that stop a process at each of those steps.
#pragma once

#include <functional>
#include <string_view>

namespace numbrook::testing {

// Makes the step VFS the default; the hook is called with the step's name. Calling it again
// replaces the hook.
void install_step_vfs(std::function<void(std::string_view step)> hook);

}  // namespace numbrook::testing
