#include "numbrook/records/history_header.hpp"

#include "numbrook/records/history.hpp"
#include "numbrook/text/numbers.hpp"

namespace numbrook {

namespace {

// A big-endian whole number of four bytes of the header.
std::uint32_t header_u32(std::string_view head, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = at; i < at + 4; ++i) v = (v << 8) | static_cast<unsigned char>(head[i]);
    return v;
}

}  // namespace

HistoryHeader read_history_header(std::string_view head) {
    HistoryHeader h;
    // Shorter than a header: a new file, or one whose first page SQLite may find in the log.
    if (head.size() < sqlite_header_size) return h;
    // The magic text never changes once written, log or not.
    if (head.substr(0, 16) != std::string_view("SQLite format 3\0", 16)) {
        h.verdict = HistoryHeader::Verdict::NotDatabase;
        return h;
    }
    const std::uint32_t application = header_u32(head, 68);
    // user_version, a signed number in SQLite.
    h.version = static_cast<std::int32_t>(header_u32(head, 60));
    // The program marks only unmarked files, and schema versions only grow: a header that the
    // log has yet to bring up to date can show neither another program's mark nor a later
    // version than the file holds.
    if (application != 0 && application != history_application_id)
        h.verdict = HistoryHeader::Verdict::Foreign;
    else if (application == history_application_id && h.version > history_version)
        h.verdict = HistoryHeader::Verdict::Newer;
    return h;
}

HistoryLook look_at_history(Files& files, bool record) {
    HistoryLook look;
    const FileKind kind = files.kind(history_path);
    if (kind == FileKind::Missing) {
        look.missing = true;
        return look;
    }
    look.problem = history_kind_problem(kind);
    if (!look.problem.empty()) return look;
    Result<std::unique_ptr<InputStream>> in = files.open_read(history_path);
    if (!in) return look;
    std::string head(sqlite_header_size, '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const std::ptrdiff_t n = (*in)->read(head.data() + got, head.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.resize(got);
    const HistoryHeader h = read_history_header(head);
    const std::string at = std::string("[Error] ") + history_path + " ";
    switch (h.verdict) {
        case HistoryHeader::Verdict::Unsettled:
            break;
        case HistoryHeader::Verdict::NotDatabase:
            look.problem = at + "is not a database";
            break;
        case HistoryHeader::Verdict::Foreign:
            look.problem = at + "is not a Numbrook history";
            break;
        case HistoryHeader::Verdict::Newer:
            look.newer = true;
            if (record)
                look.problem = at + "comes from a newer Numbrook (history version " +
                               whole_text(whole_i64(h.version)) + "); it is never written";
            break;
    }
    return look;
}

}  // namespace numbrook
