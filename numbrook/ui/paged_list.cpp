/*
 * Keeps the current page of a list and changes it by typed commands. layout must run before
 * command, which checks moves against the total found there, and again whenever the item count or
 * page size changes.
 */
#include "numbrook/ui/paged_list.hpp"

#include <vector>

#include "numbrook/text/split.hpp"

namespace numbrook {

void PagedList::layout(const Whole& n, const Whole& k) {
    n_ = n < 0 ? Whole(0) : n;
    k_ = k < 1 ? Whole(1) : k;  // a page size below 1 shows one item per page
    total_ = n_ / k_;
    // A part-filled last page counts too: 21 items at 10 per page give 2, then 3.
    if (n_ % k_ != 0) total_ += 1;
    // Only lowers the page; an empty list has total 0 and so brings page 1 down to 0.
    if (page_ > total_) page_ = total_;
}

Whole PagedList::slot_count() const {
    return page_ >= 1 ? k_ : Whole(0);
}

Whole PagedList::start() const {
    // Page 3 of 10 items starts at 20. Page 0 gives a negative index, so slot_count, then 0,
    // decides whether there are rows to read.
    return Whole(k_ * (page_ - 1));
}

std::string PagedList::footer(std::string_view count) const {
    std::string s = "(-) < Page ";
    s += whole_text(page_);
    s += " / ";
    s += whole_text(total_);
    s += " > (+) | ";
    s += count;
    s += " Items";
    return s;
}

PagedList::Result PagedList::command(std::string_view line, Screen& screen) {
    auto refuse = [&screen] {
        screen.line("[Error] Out of range");
        return Result::Refused;
    };
    if (line == ">" || line == "+") {
        if (page_ >= total_) return refuse();
        page_ += 1;
        return Result::Moved;
    }
    if (line == "<" || line == "-") {
        bool refused = rule_ == PrevRule::AtOne ? page_ == 1 : page_ <= 1;
        if (refused) return refuse();
        page_ -= 1;
        return Result::Moved;
    }
    if (line == ">>") {
        page_ = total_;
        return Result::Moved;
    }
    if (line == "<<") {
        page_ = 1;
        return Result::Moved;
    }
    auto pieces = split_spaces(line);
    // The first piece exists even for an empty line. Pieces after the second are ignored.
    if (pieces[0] != "p") return Result::NotPaging;
    std::optional<Whole> n = pieces.size() >= 2 ? parse_whole(pieces[1]) : std::nullopt;
    if (!n) {
        // "p" alone, or a second piece that is no whole number.
        screen.line(invalid_input);
        return Result::Refused;
    }
    if (*n <= 0 || *n > total_) return refuse();
    page_ = *n;
    return Result::Moved;
}

}  // namespace numbrook
