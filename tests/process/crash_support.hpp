// A crash at every step: a child process killed by SIGKILL before one of its steps that change
// the disk, then the same again one step later, until a run ends by itself. The steps are
// those of the files seam (DiskFiles::before_step: every create, write, sync, rename, removal)
// and those of SQLite's files (every write, sync, truncation and deletion, through the step
// VFS), counted together, so that a run that writes files and the history is stopped before
// each of them in turn.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "numbrook/platform/disk_files.hpp"

namespace numbrook::testing {

// What one sweep does at each step.
struct CrashSweep {
    // Before each run: the folder as the run finds it.
    std::function<void()> prepare;
    // What the child does on the real files of the folder; it must end by itself (returning)
    // when not killed.
    std::function<void(DiskFiles&)> body;
    // After each run, in the test's process: `stop` the step it was killed before (from 1),
    // `finished` when it ended by itself before that step.
    std::function<void(int stop, bool finished)> check;
};

// What a sweep did.
struct CrashSweepResult {
    int runs = 0;           // the runs; the last one ended by itself unless the limit was reached
    bool finished = false;  // a run ended by itself
    std::vector<std::string> steps;  // the name of each step, in order ("write data/...")
};

// Runs the sweep in folder, killed before step 1, 2, ... up to most_steps, until a run ends
// by itself. A child that fails otherwise (a crash, an exit status other than 0) fails the
// test.
CrashSweepResult sweep_crashes(const std::string& folder, const CrashSweep& sweep, int most_steps);

}  // namespace numbrook::testing
