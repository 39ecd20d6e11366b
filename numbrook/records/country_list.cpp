#include "numbrook/records/country_list.hpp"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>

namespace numbrook {

namespace {

// Which values a pass keeps: none (it counts), the names, or the codes.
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
            // Only the elements of the page keep their value.
            const bool kept = named >= start_;
            if (pending_ == Member::Name && !has_name_) {
                has_name_ = true;
                if (pass_ == Pass::Names && kept) value_.assign(s, len);
            } else if (pending_ == Member::Code && !has_code_) {
                has_code_ = true;
                if (pass_ == Pass::Codes && kept) value_.assign(s, len);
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
        pending_ = Member::Other;
        return enter();
    }

    bool EndObject(rapidjson::SizeType) {
        --depth_;
        if (depth_ == 1 && in_element_) {
            in_element_ = false;
            if (has_name_) {
                if (pass_ != Pass::Count && named >= start_) out_->push_back(value_);
                ++named;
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

// RapidJSON's input stream over the file seam: a fixed buffer refilled from the stream, with
// a NUL after the last byte as RapidJSON's own file stream has it.
class SeamReadStream {
  public:
    using Ch = char;

    explicit SeamReadStream(InputStream& in) : in_(in) { Read(); }

    Ch Peek() const { return *current_; }
    Ch Take() {
        const Ch c = *current_;
        Read();
        return c;
    }
    std::size_t Tell() const { return count_ + static_cast<std::size_t>(current_ - buffer_); }

    // Writing is never asked of an input stream.
    void Put(Ch) {}
    void Flush() {}
    Ch* PutBegin() { return nullptr; }
    std::size_t PutEnd(Ch*) { return 0; }

    bool failed = false;  // a read of the file failed (the text ends there)

  private:
    void Read() {
        if (current_ < last_) {
            ++current_;
        } else if (!eof_) {
            count_ += read_count_;
            const std::ptrdiff_t n = in_.read(buffer_, sizeof buffer_ - 1);
            current_ = buffer_;
            if (n > 0) {
                read_count_ = static_cast<std::size_t>(n);
                last_ = buffer_ + n - 1;
            } else {
                failed = n < 0;
                read_count_ = 0;
                buffer_[0] = '\0';
                last_ = buffer_;
                eof_ = true;
            }
        }
    }

    InputStream& in_;
    char buffer_[4097];
    char* current_ = buffer_;
    char* last_ = buffer_;
    std::size_t count_ = 0, read_count_ = 0;
    bool eof_ = false;
};

// The failure of a read of the list.
Failure unreadable(const std::string& reason) {
    return fail("could not be read (" + reason + ")");
}

// One pass over the file from its start through a fixed buffer; a fault is named with its
// byte offset.
Status stream_list(Files& files, const std::string& path, ListHandler& handler) {
    Result<std::unique_ptr<InputStream>> file = files.open_read(path);
    if (!file) return unreadable(file.reason());
    SeamReadStream in(**file);
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<rapidjson::kParseIterativeFlag>(in, handler);
    if (in.failed) return unreadable((*file)->error());
    if (result.IsError() && !(handler.done && result.Code() == rapidjson::kParseErrorTermination)) {
        if (handler.not_list) return fail("is not a valid country list (not a JSON array)");
        if (handler.too_deep) return fail("is not a valid country list (nested too deeply)");
        return fail("is not a valid country list (byte " + std::to_string(result.Offset()) + ": " +
                    rapidjson::GetParseError_En(result.Code()) + ")");
    }
    return {};
}

}  // namespace

Result<std::uint64_t> count_countries(Files& files, const std::string& path) {
    ListHandler handler(Pass::Count, 0, 0, nullptr);
    if (Status read = stream_list(files, path, handler); !read) return std::move(read).failure();
    return handler.named;
}

Result<CountryRows> read_country_rows(Files& files, const std::string& path, std::uint64_t start,
                                      std::size_t size) {
    CountryRows rows;
    if (size == 0) return rows;
    ListHandler names(Pass::Names, start, size, &rows.names);
    if (Status read = stream_list(files, path, names); !read) return std::move(read).failure();
    ListHandler codes(Pass::Codes, start, size, &rows.codes);
    if (Status read = stream_list(files, path, codes); !read) return std::move(read).failure();
    // The file may change between the passes: keep only rows that have both.
    rows.names.resize(std::min(rows.names.size(), rows.codes.size()));
    rows.codes.resize(rows.names.size());
    return rows;
}

}  // namespace numbrook
