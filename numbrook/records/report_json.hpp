// The progress report as one JSON document (`numbrook stats --json`); the keys are those of
// the manual page.
#pragma once

#include <string>

#include "numbrook/records/history_report.hpp"

namespace numbrook {

// One line of JSON ending in a line break; texts from the history escaped as JSON strings.
std::string report_json(const ProgressReport& rep);

}  // namespace numbrook
