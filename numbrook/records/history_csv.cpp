#include "numbrook/records/history_csv.hpp"

#include <limits>

#include "numbrook/text/numbers.hpp"
#include "numbrook/text/terminal_text.hpp"

namespace numbrook {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A plain decimal number: an optional sign, digits, and optionally a point and more digits.
bool plain_number(std::string_view t) {
    std::size_t i = t.starts_with('-') || t.starts_with('+') ? 1 : 0;
    const std::size_t digits = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (i == digits) return false;
    if (i < t.size() && t[i] == '.') {
        const std::size_t fraction = ++i;
        while (i < t.size() && is_digit(t[i])) ++i;
        if (i == fraction) return false;
    }
    return i == t.size();
}

// A spreadsheet reads a cell that begins so as a formula.
bool formula_start(std::string_view t) {
    return !t.empty() && std::string_view("=+-@\t\r").find(t[0]) != std::string_view::npos;
}

}  // namespace

void append_csv_cell(std::string& out, std::string_view text) {
    std::string cell = one_line(text);
    if (formula_start(cell) && !plain_number(cell)) cell.insert(0, 1, '\'');
    if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (char c : cell) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

Status history_csv(History& h, std::optional<std::int64_t> since,
                   const std::function<bool(std::string_view)>& out) {
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    Result<sql::Statement> prepared = h.database().prepare(
        "SELECT s.id, s.kind, s.played_at, s.utc_offset, s.local_day, r.number, r.question, "
        "r.operation, r.operand1, r.operand2, r.typed, r.expected, r.right, r.seconds "
        "FROM sessions s JOIN rounds r ON r.session_id = s.id "
        "WHERE s.played_at >= ? AND s.local_day >= ? ORDER BY s.played_at, s.id, r.number");
    if (!prepared) return std::move(prepared).failure();
    sql::Statement& st = *prepared;
    st.bind(1, since ? (*since - 2) * 86400 : lowest).bind(2, since.value_or(lowest));
    std::string buf(history_csv_header);
    Result<bool> row = st.step();
    for (; row && *row; row = st.step()) {
        buf += whole_text(whole_i64(st.int64(0)));
        for (int col : {1, -4, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
            buf += ',';
            if (col == -4) {
                buf += day_text(st.int64(4));
            } else if (col == 13) {
                buf += float_text(st.real(13));
            } else if (col == 12) {
                buf += st.int64(12) != 0 ? "1" : "0";
            } else if (col == 2 || col == 3 || col == 5) {
                buf += whole_text(whole_i64(st.int64(col)));
            } else {
                append_csv_cell(buf, st.text(col));
            }
        }
        buf += "\r\n";
        if (buf.size() > 1 << 16) {
            if (!out(buf)) return {};
            buf.clear();
        }
    }
    (void)out(buf);
    if (!row) return std::move(row).failure();
    return {};
}

}  // namespace numbrook
