#include "numbrook/records/country_scan.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace numbrook {

namespace {

// Bytes that end the plain run of a string: the quotation mark, the backslash and the
// control characters (which JSON does not allow raw).
constexpr std::array<bool, 256> string_stops = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[static_cast<std::size_t>(c)] = true;
    t['"'] = true;
    t['\\'] = true;
    return t;
}();

// The first byte from q on that ends a plain run of a string, or end: sixteen or eight
// bytes at a time while they last, then byte by byte.
[[gnu::always_inline]] inline const char* find_stop(const char* q, const char* end) {
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\');
    const __m128i below_space = _mm_set1_epi8(0x1F);
    while (end - q >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                         _mm_cmpeq_epi8(_mm_max_epu8(v, below_space), below_space));  // v <= 0x1F
        if (const int mask = _mm_movemask_epi8(hit))
            return q + std::countr_zero(static_cast<unsigned>(mask));
        q += 16;
    }
#endif
    if constexpr (std::endian::native == std::endian::little) {
        // The lowest flagged byte of each test is exact.
        constexpr std::uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
        auto zero_byte = [](std::uint64_t x) { return (x - ones) & ~x & highs; };
        while (end - q >= 8) {
            std::uint64_t v;
            std::memcpy(&v, q, 8);
            const std::uint64_t hit = zero_byte(v ^ (ones * '"')) | zero_byte(v ^ (ones * '\\')) |
                                      ((v - ones * 0x20) & ~v & highs);
            if (hit) return q + (std::countr_zero(hit) >> 3);
            q += 8;
        }
    }
    while (!string_stops[static_cast<unsigned char>(*q)]) ++q;  // the NUL at end stops it
    return q;
}

int hex_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

class Scanner {
  public:
    Scanner(InputStream& in, ListPass pass, std::uint64_t start, std::size_t size,
            std::vector<std::string>* out)
        : in_(in),
          pass_(pass),
          start_(start),
          size_(size),
          out_(out),
          buffer_(std::make_unique_for_overwrite<char[]>(buffer_size + 1)) {
        buffer_[0] = '\0';
        p_ = end_ = buffer_.get();
    }

    ScanOutcome run(std::uint64_t& named) {
        const bool read = list();
        if (failed_) return ScanOutcome::ReadFailed;
        if (!read) return ScanOutcome::NotSure;
        named = named_;
        return ScanOutcome::Read;
    }

  private:
    static constexpr std::size_t buffer_size = 1 << 16;
    static constexpr std::size_t max_depth = 64;  // as the full reader allows
    enum class Member { Other, Name, Code };

    // ---- input: the bytes p_ .. end_ of the buffer, and a NUL at end_ that stops every
    // scan (a NUL before end_ is one of the file, which no list holds).

    bool fill() {
        if (eof_) return false;
        const std::ptrdiff_t n = in_.read(buffer_.get(), buffer_size);
        if (n <= 0) {
            eof_ = true;
            failed_ = n < 0;
            return false;
        }
        buffer_[static_cast<std::size_t>(n)] = '\0';
        p_ = buffer_.get();
        end_ = p_ + n;
        return true;
    }
    // The next byte, or -1 at the end of the file.
    [[gnu::always_inline]] int peek() {
        if (*p_ == '\0' && p_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(*p_);
    }
    static bool space(char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' && (u == ' ' || u == '\n' || u == '\r' || u == '\t');
    }
    [[gnu::always_inline]] void skip_space() {
        if (static_cast<unsigned char>(*p_) > ' ') return;  // the usual case: nothing to skip
        for (;;) {
            while (space(*p_)) ++p_;
            if (p_ != end_ || !fill()) return;
        }
    }
    [[gnu::always_inline]] bool take(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++p_;
        return true;
    }

    // ---- values

    // The rest of a string after its opening quotation mark; into keep when given.
    [[gnu::always_inline]] bool string(std::string* keep) {
        // Usually the whole string stands in the buffer without escapes.
        const char* q = find_stop(p_, end_);
        if (*q == '"') {
            if (keep) keep->append(p_, q);
            p_ = q + 1;
            return true;
        }
        return string_in_pieces(keep);
    }

    bool string_in_pieces(std::string* keep) {
        for (;;) {
            const char* q = find_stop(p_, end_);
            if (keep) keep->append(p_, q);
            p_ = q;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            if (p_ == end_) {
                if (!fill()) return false;
                continue;
            }
            if (*p_ != '\\' || !escape(keep)) return false;  // a raw control character
        }
    }

    bool escape(std::string* keep) {
        ++p_;  // the backslash
        const int c = peek();
        if (c < 0) return false;
        ++p_;
        char plain = 0;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                plain = static_cast<char>(c);
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                unsigned cp = 0;
                for (int i = 0; i < 4; ++i) {
                    const int h = hex_value(peek());
                    if (h < 0) return false;
                    ++p_;
                    cp = cp * 16 + static_cast<unsigned>(h);
                }
                // Surrogate pairs are left to the full reader.
                if (cp >= 0xD800 && cp <= 0xDFFF) return false;
                if (keep) append_utf8(*keep, cp);
                return true;
            }
            default:
                return false;
        }
        if (keep) *keep += plain;
        return true;
    }

    // A number without an exponent and of at most 17 digits: one that every reader takes
    // the same way; others are left to the full reader.
    bool number() {
        int digits = 0;
        take('-');
        if (take('0')) {
            digits = 1;
        } else {
            for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
                ++p_;
                ++digits;
            }
            if (digits == 0) return false;
        }
        if (take('.')) {
            int fraction = 0;
            for (int c = peek(); c >= '0' && c <= '9'; c = peek()) {
                ++p_;
                ++fraction;
            }
            if (fraction == 0) return false;
            digits += fraction;
        }
        const int c = peek();
        return c != 'e' && c != 'E' && digits <= 17;
    }

    bool word(const char* w) {
        for (; *w; ++w)
            if (!take(*w)) return false;
        return true;
    }

    // ---- the list

    // A string value or key at the current position, with what the list reader does with it.
    [[gnu::always_inline]] bool string_value() {
        ++p_;  // the quotation mark
        if (depth_ != 2) return string(nullptr);
        // Only the elements of the page keep their value.
        std::string* keep = nullptr;
        if (pending_ == Member::Name && !has_name_) {
            has_name_ = true;
            if (pass_ == ListPass::Names && named_ >= start_) keep = &value_;
        } else if (pending_ == Member::Code && !has_code_) {
            has_code_ = true;
            if (pass_ == ListPass::Codes && named_ >= start_) keep = &value_;
        }
        pending_ = Member::Other;
        return string(keep);
    }

    [[gnu::always_inline]] bool key() {
        if (depth_ == 2 && end_ - p_ >= 6) {
            // The two keys the list reader looks for, as they usually stand.
            if (std::memcmp(p_, "\"name\"", 6) == 0) {
                pending_ = Member::Name;
                p_ += 6;
                return true;
            }
            if (std::memcmp(p_, "\"code\"", 6) == 0) {
                pending_ = Member::Code;
                p_ += 6;
                return true;
            }
        }
        if (!take('"')) return false;
        if (depth_ != 2) return string(nullptr);
        const char* q = find_stop(p_, end_);
        if (*q == '"') {
            // The whole key in the buffer, without escapes: compared where it stands.
            pending_ = member(std::string_view(p_, static_cast<std::size_t>(q - p_)));
            p_ = q + 1;
            return true;
        }
        key_.clear();
        if (!string(&key_)) return false;
        pending_ = member(key_);
        return true;
    }

    static Member member(std::string_view key) {
        return key == "name" ? Member::Name : key == "code" ? Member::Code : Member::Other;
    }

    [[gnu::always_inline]] bool open(bool object) {
        ++p_;
        if (depth_ == max_depth) return false;
        if (object && depth_ == 1) {
            in_element_ = true;
            has_name_ = has_code_ = false;
            value_.clear();
        }
        pending_ = Member::Other;
        objects_[depth_] = object;
        ++depth_;
        first_ = true;
        return true;
    }

    // Closes the innermost container; false when the page is complete and the pass stops.
    [[gnu::always_inline]] bool close() {
        ++p_;
        --depth_;
        first_ = false;
        if (depth_ == 1 && in_element_ && objects_[1]) {
            in_element_ = false;
            if (has_name_) {
                if (pass_ != ListPass::Count && named_ >= start_) out_->push_back(value_);
                ++named_;
                if (pass_ != ListPass::Count && named_ >= start_ + size_) return false;
            }
        }
        return true;
    }

    // A value at the current position: a scalar whole, or the opening of a container.
    [[gnu::always_inline]] bool value() {
        switch (peek()) {
            case '{':
                return open(true);
            case '[':
                return open(false);
            case '"':
                return string_value();
            case 't':
                pending_ = Member::Other;
                return word("true");
            case 'f':
                pending_ = Member::Other;
                return word("false");
            case 'n':
                pending_ = Member::Other;
                return word("null");
            default:
                pending_ = Member::Other;
                return number();
        }
    }

    enum class Step { Failed, PageDone, Closed, Nested };

    // An element laid out as the shipped list and most lists are, {"name": "...", "code":
    // "..."} with plain strings, whole in the buffer: read in one go. Returns where its
    // closing brace stands, or nullptr (nothing read) for the general loop to read it.
    [[gnu::always_inline]] const char* usual_element() {
        static constexpr std::string_view name_key = "\"name\": \"", code_key = "\", \"code\": \"";
        if (static_cast<std::size_t>(end_ - p_) < name_key.size() ||
            std::memcmp(p_, name_key.data(), name_key.size()) != 0)
            return nullptr;
        const char* name = p_ + name_key.size();
        const char* name_end = find_stop(name, end_);
        if (*name_end != '"' || static_cast<std::size_t>(end_ - name_end) < code_key.size() + 1 ||
            std::memcmp(name_end, code_key.data(), code_key.size()) != 0)
            return nullptr;
        const char* code = name_end + code_key.size();
        const char* code_end = find_stop(code, end_);
        if (*code_end != '"' || end_ - code_end < 2 || code_end[1] != '}') return nullptr;
        has_name_ = has_code_ = true;
        if (named_ >= start_) {
            if (pass_ == ListPass::Names) value_.assign(name, name_end);
            if (pass_ == ListPass::Codes) value_.assign(code, code_end);
        }
        first_ = false;
        return code_end + 1;
    }

    // The members of an element object, just opened, as long as their values are strings
    // and other scalars: the usual list, read without the general loop's bookkeeping. A
    // container value is left open to the general loop (Nested).
    [[gnu::always_inline]] Step element() {
        if (const char* after = usual_element()) {
            p_ = after;
            return close() ? Step::Closed : Step::PageDone;
        }
        skip_space();
        if (peek() == '}') return close() ? Step::Closed : Step::PageDone;
        for (;;) {
            first_ = false;
            if (!key()) return Step::Failed;
            skip_space();
            if (!take(':')) return Step::Failed;
            skip_space();
            const int c = peek();
            if (c == '{' || c == '[') return open(c == '{') ? Step::Nested : Step::Failed;
            if (!value()) return Step::Failed;
            skip_space();
            const int after = peek();
            if (after == '}') return close() ? Step::Closed : Step::PageDone;
            if (after != ',') return Step::Failed;
            ++p_;
            skip_space();
        }
    }

    bool list() {
        if (!fill()) return false;
        skip_space();
        if (peek() != '[') return false;
        if (!open(false)) return false;
        while (depth_ > 0) {
            if (depth_ == 2 && first_ && objects_[1]) {
                switch (element()) {
                    case Step::Failed:
                        return false;
                    case Step::PageDone:
                        return true;
                    case Step::Closed:
                    case Step::Nested:
                        break;
                }
                continue;
            }
            skip_space();
            const bool object = objects_[depth_ - 1];
            const int c = peek();
            if (c == (object ? '}' : ']')) {
                if (!close()) return true;  // the page is complete
                continue;
            }
            if (!first_) {
                if (c != ',') return false;
                ++p_;
                skip_space();
            }
            first_ = false;
            if (object) {
                if (!key()) return false;
                skip_space();
                if (!take(':')) return false;
                skip_space();
            }
            if (!value()) return false;
        }
        skip_space();
        return peek() < 0;
    }

    InputStream& in_;
    ListPass pass_;
    std::uint64_t start_;
    std::size_t size_;
    std::vector<std::string>* out_;
    std::unique_ptr<char[]> buffer_;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    bool eof_ = false;
    bool failed_ = false;

    std::array<bool, max_depth> objects_{};  // per open container: an object (or an array)
    std::size_t depth_ = 0;
    bool first_ = false;  // nothing read yet in the innermost container
    bool in_element_ = false;
    bool has_name_ = false, has_code_ = false;
    Member pending_ = Member::Other;
    std::string key_;
    std::string value_;
    std::uint64_t named_ = 0;
};

}  // namespace

ScanOutcome scan_country_list(InputStream& in, ListPass pass, std::uint64_t start, std::size_t size,
                              std::vector<std::string>* out, std::uint64_t& named) {
    return Scanner(in, pass, start, size, out).run(named);
}

}  // namespace numbrook
