#include "numbrook/platform/line_keys.hpp"

#include "numbrook/seams/key_line.hpp"

namespace numbrook {

namespace {

constexpr unsigned char escape = 0x1b;

}  // namespace

LineKeys::Effect LineKeys::apply(unsigned char c, std::string& line) {
    // A sequence ends at its final byte; a control byte ends it early and counts itself.
    switch (escape_) {
        case Escape::None:
            break;
        case Escape::Start:
            if (c == '[' || c == 'O') {
                escape_ = c == '[' ? Escape::Csi : Escape::Ss3;
                return Effect::None;
            }
            if (c == escape) return Effect::None;
            escape_ = Escape::None;
            break;  // Escape, then a key (or Alt with a key): the key counts
        case Escape::Csi:
            if (c >= 0x20 && c < 0x7f) {
                if (c >= 0x40) escape_ = Escape::None;
                return Effect::None;
            }
            escape_ = Escape::None;
            break;
        case Escape::Ss3:
            escape_ = Escape::None;
            if (c >= 0x20 && c < 0x7f) return Effect::None;
            break;
    }
    if (c == '\n' || c == '\r') return Effect::Enter;
    if (c == 0x7f || c == '\b' || c == keys_.erase) {
        if (line.empty()) return Effect::None;
        line.pop_back();
        return Effect::Changed;
    }
    if (c == keys_.kill) {
        if (line.empty()) return Effect::None;
        line.clear();
        return Effect::Changed;
    }
    if (c == keys_.end) return line.empty() ? Effect::End : Effect::None;
    if (c == escape) {
        escape_ = Escape::Start;
        return Effect::None;
    }
    if (c < 0x20 || c >= 0x7f || line.size() >= longest_key_line) return Effect::None;
    line += static_cast<char>(c);
    return Effect::Changed;
}

}  // namespace numbrook
