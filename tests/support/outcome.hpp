// How a step that can fail ended, as one text that a test compares in full.
#pragma once

#include <string>

#include "numbrook/text/result.hpp"

namespace numbrook::testing {

// "ok", "missing: {reason}", "interrupted: {reason}" or "failed: {reason}".
template <class T>
std::string outcome(const Result<T>& r) {
    if (r) return "ok";
    switch (r.failure().kind) {
        case Failure::Kind::Failed:
            return "failed: " + r.reason();
        case Failure::Kind::Missing:
            return "missing: " + r.reason();
        case Failure::Kind::Interrupted:
            return "interrupted: " + r.reason();
    }
    return "unknown";
}

}  // namespace numbrook::testing
