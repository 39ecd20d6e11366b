// A second press of Enter is no answer: at a terminal, an empty line that comes this soon
// after its question was shown was typed for the question before (no one reads and answers a
// question that fast); it is dropped and the question asked again. Lines from a pipe always
// count.
#pragma once

namespace numbrook {

inline constexpr double double_enter_seconds = 0.3;

// Whether an empty line typed at a terminal `since_shown` seconds after its question was shown
// is the second press of the Enter before it.
inline bool second_enter(double since_shown) {
    return since_shown < double_enter_seconds;
}

}  // namespace numbrook
