/*
 * Cuts a text into views of the caller's own characters, so the pieces hold only while that text
 * lives; even an empty text gives one.
 */
#include "numbrook/text/split.hpp"

namespace numbrook {

std::vector<std::string_view> split_at(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t sp = text.find(separator, start);
        if (sp == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, sp - start));
        start = sp + 1;
    }
}

}  // namespace numbrook
