// Generated country lists for the list reader and the selector: country i is named
// "Country 007" and coded "C007" (three digits at least).
#pragma once

#include <string>

namespace numbrook::testing {

inline std::string three(int i) {
    std::string s = std::to_string(i);
    return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}
inline std::string name_of(int i) {
    return std::string("Country ").append(three(i));
}
inline std::string code_of(int i) {
    return std::string("C").append(three(i));
}

// A list of n countries; every third element gives its code before its name.
inline std::string country_json(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
        if (i) s += ", ";
        if (i % 3 == 2)
            s += "{\"code\": \"" + code_of(i) + "\", \"name\": \"" + name_of(i) + "\"}";
        else
            s += "{\"name\": \"" + name_of(i) + "\", \"code\": \"" + code_of(i) + "\"}";
    }
    return s + "]";
}

}  // namespace numbrook::testing
