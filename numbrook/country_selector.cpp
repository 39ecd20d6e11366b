/*
 * Lets the player pick one entry of a JSON array, streaming the file so that only the shown page
 * is kept in memory. Each turn of the loop in country_selector counts the named elements in one
 * pass, lays out the page from that count, then fetches its names and codes in two more passes.
 * All passes number the elements by the same rule, so the name and code at row k belong together
 * while the file stays unchanged. A failure comes back as an empty optional and a text that reads
 * on from the file's name.
 */
#include "numbrook/country_selector.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "numbrook/present/paged_list.hpp"

namespace numbrook {

namespace {

// A row's key is the single character '0' + k, so a page can hold 10 rows at most.
constexpr std::size_t page_size = 10;

enum class Pass { Count, Names, Codes };

// SAX handler over the list. depth counts the open containers: 1 inside the top-level
// array, 2 inside one of its elements. Only an element object's own "name" and "code"
// members count; the first of each is taken.
class ListHandler {
  public:
    ListHandler(Pass pass, std::uint64_t start, std::size_t size, std::vector<std::string>* out)
        : pass_(pass), start_(start), size_(size), out_(out) {}

    bool not_list = false;  // the top-level value is not an array
    bool too_deep = false;  // containers nested beyond any sensible list
    bool done = false;      // stopped on purpose after the page
    // Elements with a name closed so far, which is also the row number of the next one. After a
    // pass stopped by done it is start + size, not the list's total.
    std::uint64_t named = 0;

    bool Null() { return scalar(); }
    bool Bool(bool) { return scalar(); }
    bool Int(int) { return scalar(); }
    bool Uint(unsigned) { return scalar(); }
    bool Int64(std::int64_t) { return scalar(); }
    bool Uint64(std::uint64_t) { return scalar(); }
    bool Double(double) { return scalar(); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return scalar(); }

    bool String(const char* s, rapidjson::SizeType len, bool) {
        if (depth_ == 0) return root_is_not_list();
        if (depth_ == 2) {
            // The name is noted in every pass, even when it is not stored, because it alone
            // decides whether an element is a row; otherwise the Codes pass would number the rows
            // differently.
            if (pending_ == Member::Name && !has_name_) {
                has_name_ = true;
                if (pass_ == Pass::Names) value_.assign(s, len);
            } else if (pending_ == Member::Code && !has_code_) {
                has_code_ = true;
                if (pass_ == Pass::Codes) value_.assign(s, len);
            }
            pending_ = Member::Other;
        }
        return true;
    }

    bool Key(const char* s, rapidjson::SizeType len, bool) {
        if (depth_ == 2) {
            std::string_view k(s, len);
            pending_ = k == "name" ? Member::Name : k == "code" ? Member::Code : Member::Other;
        }
        return true;
    }

    bool StartObject() {
        if (depth_ == 0) return root_is_not_list();
        if (depth_ == 1) {
            in_element_ = true;
            has_name_ = has_code_ = false;
            value_.clear();
        }
        // A container given as "name" or "code" supplies no value: strings inside it sit deeper
        // than 2, and a later string member of that name can still be taken.
        pending_ = Member::Other;
        return enter();
    }

    bool EndObject(rapidjson::SizeType) {
        --depth_;
        if (depth_ == 1 && in_element_) {
            in_element_ = false;
            if (has_name_) {
                // An element with a name but no code stores an empty text in the Codes pass, so
                // both columns keep the same length.
                if (pass_ != Pass::Count && named >= start_) out_->push_back(value_);
                ++named;
                // With start 10 and size 10, rows 10 to 19 are stored and the pass ends once named
                // reaches 20. Returning false makes the reader stop with a termination error,
                // which done marks as wanted.
                if (pass_ != Pass::Count && named >= start_ + size_) {
                    done = true;
                    return false;
                }
            }
        }
        return true;
    }

    bool StartArray() {
        pending_ = Member::Other;
        return enter();
    }

    bool EndArray(rapidjson::SizeType) {
        --depth_;
        return true;
    }

  private:
    enum class Member { Other, Name, Code };
    // Deeper nesting than this is no country list; stopping keeps a hostile file cheap.
    static constexpr int max_depth = 64;

    bool enter() {
        if (++depth_ > max_depth) {
            too_deep = true;
            return false;
        }
        return true;
    }

    bool scalar() {
        if (depth_ == 0) return root_is_not_list();
        pending_ = Member::Other;
        return true;
    }
    bool root_is_not_list() {
        not_list = true;
        return false;
    }

    Pass pass_;
    std::uint64_t start_;
    std::size_t size_;
    std::vector<std::string>* out_;
    int depth_ = 0;
    bool in_element_ = false;
    bool has_name_ = false, has_code_ = false;
    Member pending_ = Member::Other;
    std::string value_;  // the current element's name or code, as the pass needs
};

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// One pass over the file from its start through a fixed buffer.
bool stream_list(const std::string& path, ListHandler& handler, std::string* err) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        if (err) *err = std::string("could not be read (") + std::strerror(errno) + ")";
        return false;
    }
    char buffer[4096];
    errno = 0;  // a failed read leaves its cause here
    rapidjson::FileReadStream in(file.get(), buffer, sizeof buffer);
    rapidjson::Reader reader;
    // The iterative parser keeps its state on its own stack instead of recursing, so nesting
    // cannot use up the call stack before max_depth is checked.
    rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(in, handler);
    // The stream treats a failed read as the end of the input, so this must be tested before the
    // parse result, or a disk fault would be reported as bad JSON.
    if (std::ferror(file.get())) {
        if (err)
            *err =
                std::string("could not be read (") + std::strerror(errno != 0 ? errno : EIO) + ")";
        return false;
    }
    // A termination error also follows from not_list and too_deep, so the code alone does not show
    // success; done has to be set too.
    if (result.IsError() && !(handler.done && result.Code() == rapidjson::kParseErrorTermination)) {
        if (err) {
            if (handler.not_list)
                *err = "is not a valid country list (not a JSON array)";
            else if (handler.too_deep)
                *err = "is not a valid country list (nested too deeply)";
            else
                *err = "is not a valid country list (byte " + std::to_string(result.Offset()) +
                       ": " + rapidjson::GetParseError_En(result.Code()) + ")";
        }
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::uint64_t> count_countries(const std::string& path, std::string* err) {
    ListHandler handler(Pass::Count, 0, 0, nullptr);
    if (!stream_list(path, handler, err)) return std::nullopt;
    return handler.named;
}

std::optional<CountryRows> read_country_rows(const std::string& path, std::uint64_t start,
                                             std::size_t size, std::string* err) {
    CountryRows rows;
    // With start 0 the handler stores a row before it tests for the page's end, so size 0 would
    // still give one.
    if (size == 0) return rows;
    ListHandler names(Pass::Names, start, size, &rows.names);
    if (!stream_list(path, names, err)) return std::nullopt;
    ListHandler codes(Pass::Codes, start, size, &rows.codes);
    if (!stream_list(path, codes, err)) return std::nullopt;
    // The file may change between the passes: keep only rows that have both.
    rows.names.resize(std::min(rows.names.size(), rows.codes.size()));
    rows.codes.resize(rows.names.size());
    return rows;
}

std::optional<std::string> country_selector(int mode, Screen& screen, Files& files) {
    // Only mode 1 is the account form; any other value acts as the first-run form.
    const bool account = mode == 1;
    const std::string path = files.resolve(country_list_path);
    const std::string shown = country_list_path;
    // Declared outside the loop so that the page position outlasts a redraw, while the count and
    // rows are read afresh each time.
    PagedList paged(PagedList::PrevRule::AtOne);
    for (;;) {
        std::string err;
        std::optional<std::uint64_t> n = count_countries(path, &err);
        CountryRows rows;
        if (n) {
            paged.layout(Whole(static_cast<unsigned long>(*n)), Whole(page_size));
            if (paged.page() >= 1) {
                std::optional<CountryRows> r =
                    read_country_rows(path, paged.start().get_ui(), page_size, &err);
                // The count is dropped when the rows cannot be read, so that the code below meets
                // one failure case instead of a count without rows.
                if (r)
                    rows = std::move(*r);
                else
                    n.reset();
            }
        }
        if (!n) paged.layout(Whole(0), Whole(page_size));

        if (!account && (!n || *n == 0)) {
            // Nothing to choose and no way out: the player goes on without a country.
            if (n)
                screen.line("[Error] " + shown +
                            " lists no country; your country is set to Unknown");
            else
                screen.line("[Error] " + shown + " " + err + "; your country is set to Unknown");
            return std::string("Unknown");
        }
        if (!n) screen.line("[Error] " + shown + " " + err + "; the list is shown empty");

        screen.line();
        screen.line(account ? screen.exit_title("Select your country") : "Select your country");
        screen.line(RULE);
        const Whole slots = paged.slot_count();
        for (std::size_t k = 0; slots > k; ++k) {
            if (k < rows.names.size()) {
                std::string row = "(";
                row += static_cast<char>('0' + k);  // k < 10
                row += ") ";
                row += rows.codes[k];
                row += ' ';
                row += rows.names[k];
                screen.line(row);
            } else {
                screen.line();
            }
        }
        screen.line();
        screen.line(paged.footer(whole_text(Whole(static_cast<unsigned long>(n.value_or(0))))));
        screen.line(RULE);
        const std::string line = screen.command();

        if (account && (line == "x" || line == "/")) return std::nullopt;
        if (paged.command(line, screen) != PagedList::Result::NotPaging) continue;
        if (!line.empty() && line[0] >= '0' && line[0] <= '9') {
            std::optional<Whole> row = parse_whole(line);
            // The bound is the rows read, not the slots shown: with 3 rows, 2 picks the last one
            // and 3 falls through to the error line.
            if (row && *row >= 0 && *row < rows.names.size()) {
                const std::string& name = rows.names[row->get_ui()];
                for (;;) {
                    std::string a = screen.ask("Are you sure you want this country? ( " + name +
                                               " ) ( Yes 1 | No 0 ) : ");
                    if (a == "1" || a == "y") return name;
                    if (a == "0" || a == "n") break;
                    screen.line("[Error] Invalid Input");
                }
                continue;
            }
        }
        screen.line("[Error] Invaild Input");
    }
}

}  // namespace numbrook
