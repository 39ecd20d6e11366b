#include "numbrook/records/history_log.hpp"

#include <cstdint>
#include <cstring>
#include <string>

namespace numbrook {

namespace {

// SQLite's log format (its file format document, "The Write-Ahead Log"): a header of 32
// bytes, then frames of a 24-byte header and one page each.
constexpr std::size_t log_header = 32;
constexpr std::size_t frame_header = 24;
constexpr std::uint32_t magic_little = 0x377f0682, magic_big = 0x377f0683;
constexpr std::uint32_t log_version = 3007000;

std::uint32_t big32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

std::uint32_t little32(const unsigned char* p) {
    return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
           p[0];
}

// The log's running checksum: pairs of 32-bit words in the byte order its magic names.
struct Checksum {
    bool big = false;
    std::uint32_t s0 = 0, s1 = 0;
    void add(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            s0 += (big ? big32(p + i) : little32(p + i)) + s1;
            s1 += (big ? big32(p + i + 4) : little32(p + i + 4)) + s0;
        }
    }
    bool is(const unsigned char* p) const { return big32(p) == s0 && big32(p + 4) == s1; }
};

// Reads exactly n bytes; false at the end or on a failed read.
bool read_exactly(InputStream& in, unsigned char* p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const std::ptrdiff_t r = in.read(reinterpret_cast<char*>(p) + got, n - got);
        if (r <= 0) return false;
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool is_page_size(std::uint32_t n) {
    return n >= 512 && n <= 65536 && (n & (n - 1)) == 0;
}

}  // namespace

LogOwner log_owner(InputStream& log, std::string_view first_page) {
    unsigned char head[log_header];
    // What SQLite would not replay: a log cut short in its header, or not one of its logs.
    if (!read_exactly(log, head, sizeof head)) return LogOwner::ThisFile;
    const std::uint32_t magic = big32(head);
    const std::uint32_t page_size = big32(head + 8);
    if ((magic != magic_little && magic != magic_big) || big32(head + 4) != log_version ||
        !is_page_size(page_size))
        return LogOwner::ThisFile;
    Checksum sum;
    sum.big = magic == magic_big;
    sum.add(head, 24);
    if (!sum.is(head + 24)) return LogOwner::ThisFile;
    // A file without a whole header: nothing of its own to lose.
    if (first_page.size() < 100) return LogOwner::Unknown;
    const auto* file = reinterpret_cast<const unsigned char*>(first_page.data());
    std::uint32_t file_page = std::uint32_t{file[16]} << 8 | file[17];
    if (file_page == 1) file_page = 65536;
    if (file_page != page_size) return LogOwner::Another;
    const bool whole_first_page = first_page.size() >= page_size;

    std::string frame(frame_header + page_size, '\0');
    auto* f = reinterpret_cast<unsigned char*>(frame.data());
    // The first pages of the transaction being read, and of those committed.
    bool pending_first = false, pending_same = false;
    std::uint32_t pending_counter = 0;
    bool committed_first = false, committed_same = false;
    std::uint32_t first_counter = 0;
    while (read_exactly(log, f, frame.size())) {
        // A frame of an earlier use of the log, or one cut short: SQLite stops there.
        if (std::memcmp(f + 8, head + 16, 8) != 0) break;
        Checksum next = sum;
        next.add(f, 8);
        next.add(f + frame_header, page_size);
        if (!next.is(f + 16)) break;
        sum = next;
        const std::uint32_t page = big32(f);
        if (page == 0) break;
        if (page == 1) {
            const unsigned char* data = f + frame_header;
            if (!pending_first) pending_counter = big32(data + 24);
            pending_first = true;
            pending_same =
                pending_same || (whole_first_page && std::memcmp(data, file, page_size) == 0);
        }
        if (big32(f + 4) != 0) {  // a commit: its frames are replayed
            if (pending_first && !committed_first) first_counter = pending_counter;
            committed_first = committed_first || pending_first;
            committed_same = committed_same || pending_same;
            pending_first = pending_same = false;
        }
    }
    if (!committed_first) return LogOwner::Unknown;
    if (committed_same || big32(file + 24) + 1 == first_counter) return LogOwner::ThisFile;
    return LogOwner::Another;
}

}  // namespace numbrook
