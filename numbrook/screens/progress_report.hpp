// The progress report in the terminal (`numbrook stats`), coloured as the screens colour
// text: the palette and the settings (NoColor prints it plain).
#pragma once

#include "numbrook/records/history_report.hpp"
#include "numbrook/ui/screen.hpp"

namespace numbrook {

// Draws the report. Texts from the history are shown within one line, control characters
// replaced.
void show_progress_report(Screen& sc, const ProgressReport& rep);

}  // namespace numbrook
