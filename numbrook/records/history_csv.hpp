// The history as CSV (`numbrook stats --csv`): one row per question, made safe for a terminal
// and for a spreadsheet.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "numbrook/records/history.hpp"

namespace numbrook {

// The header row of history_csv.
inline constexpr std::string_view history_csv_header =
    "session,kind,date,played_at,utc_offset,round,question,operation,operand1,operand2,typed,"
    "expected,right,seconds\r\n";

// A text from the history as one CSV cell: control characters shown as U+FFFD as the text
// report shows them (one_line); a cell that begins with "=", "+", "-", "@", a tab or a carriage
// return and is not a number ("-12", "+3.5") begins with "'", so that no spreadsheet takes it
// for a formula; quoted when it holds a comma or a quote, quotes doubled.
void append_csv_cell(std::string& out, std::string_view text);

// One row per question of the history (those on or after `since`), in the order played, as
// CSV with a header row; each piece of text is passed to out, and a false from out ends the
// rows there (the output is gone). Fails with SQLite's message when the history could not be
// read whole.
Status history_csv(History& h, std::optional<std::int64_t> since,
                   const std::function<bool(std::string_view)>& out);

}  // namespace numbrook
