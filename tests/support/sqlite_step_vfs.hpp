// A SQLite VFS that calls a hook before each step that changes the disk (a write, a sync, a
// truncation, a deletion) and otherwise passes everything to the system's VFS. Installed as
// the default VFS by the tests that stop a process at each of those steps or that look at
// their order.
#pragma once

#include <functional>
#include <string_view>

namespace numbrook::testing {

// A step that changes the disk: "write", "sync", "truncate" or "delete", and the file's path.
using StepHook = std::function<void(std::string_view step, std::string_view file)>;

// Makes the step VFS the default; the hook is called before each step. Calling it again
// replaces the hook.
void install_step_vfs(StepHook hook);

// The step VFS as the default while it lives, with its hook; the system's VFS is the default
// again afterwards. Every connection opened meanwhile must be closed by then.
class StepVfs {
  public:
    explicit StepVfs(StepHook hook) { install_step_vfs(std::move(hook)); }
    ~StepVfs();
    StepVfs(const StepVfs&) = delete;
    StepVfs& operator=(const StepVfs&) = delete;
};

}  // namespace numbrook::testing
