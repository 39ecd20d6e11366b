// The progress report as one JSON document (`numbrook stats --json`); the keys are those of
// the manual page.
#pragma once

#include <string>

#include "numbrook/records/history_report.hpp"

namespace numbrook {

// One line of RFC 8259 JSON ending in a line break; texts from the history escaped as JSON
// strings, a number that is no finite number (NaN, an infinity) written as null.
std::string report_json(const ProgressReport& rep);

}  // namespace numbrook
