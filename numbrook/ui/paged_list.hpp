// Paging shared by the list screens: page arithmetic, row slots, footer and commands.
#pragma once

#include <string>
#include <string_view>

#include "numbrook/text/numbers.hpp"
#include "numbrook/ui/screen.hpp"

namespace numbrook {

class PagedList {
  public:
    // How "<" / "-" is refused: at page 1 (most screens) or at page 1 and below.
    enum class PrevRule { AtOne, AtOrBelowOne };
    explicit PagedList(PrevRule rule = PrevRule::AtOne) : rule_(rule) {}

    // Called once per redraw with the item count n >= 0 and the page size k >= 1:
    // derives the page total and clamps the page to it. A k below 1 is taken as 1
    // (one item per page), a negative n as 0.
    void layout(const Whole& n, const Whole& k);
    const Whole& page() const { return page_; }
    void set_page(const Whole& p) { page_ = p; }
    const Whole& total() const { return total_; }
    // Number of row slots of the page (k for page >= 1, none otherwise).
    Whole slot_count() const;
    // Item index of the first slot, k * (page - 1).
    Whole start() const;
    // "(-) < Page {page} / {t} > (+) | {count} Items"
    std::string footer(std::string_view count) const;

    enum class Result { NotPaging, Moved, Refused };
    // Handles the paging commands; a refusal prints "[Error] Out of range". A "p" line
    // without a whole-number second piece prints "[Error] Invalid Input" (Refused).
    Result command(std::string_view line, Screen& screen);

  private:
    PrevRule rule_;
    Whole page_ = 1;
    Whole n_ = 0, k_ = 1, total_ = 0;
};

}  // namespace numbrook
