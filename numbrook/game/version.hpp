// Build constants: the version, the release stage and the runtime that runs the program.
#pragma once

#include <string>

namespace numbrook {

inline constexpr const char* VERSION = "0.4.23";
#ifdef NUMBROOK_SNAPSHOT
inline constexpr bool snapshot = true;
#else
inline constexpr bool snapshot = false;
#endif
inline constexpr const char* stage = snapshot ? "Snapshot" : "Alpha";

// The runtime named by the developer-mode lines: the compiler that built the program.
inline std::string runtime_name() {
#if defined(__clang__)
    return "Clang";
#else
    return "GCC";
#endif
}
// That runtime's version text, such as "12.2.0".
inline std::string runtime_version() {
#if defined(__clang__)
    return std::to_string(__clang_major__) + "." + std::to_string(__clang_minor__) + "." +
           std::to_string(__clang_patchlevel__);
#else
    return std::to_string(__GNUC__) + "." + std::to_string(__GNUC_MINOR__) + "." +
           std::to_string(__GNUC_PATCHLEVEL__);
#endif
}

}  // namespace numbrook
