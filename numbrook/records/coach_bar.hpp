// The player's bar, data/coach_bar.txt: the seconds an answer may take at most to count as
// fluent, as `numbrook coach --target` last set it. One line holding the seconds ("2.5").
#pragma once

#include "numbrook/seams/files.hpp"
#include "numbrook/text/result.hpp"

namespace numbrook {

// The file, relative to the program's folder.
inline constexpr const char* coach_bar_path = "data/coach_bar.txt";
// The longest bar the file or --target may hold, in seconds.
inline constexpr double longest_bar = 3600;

// The bar the file holds; default_bar when there is no file. A file that cannot be read or
// holds no bar gives default_bar with one "[Error] ..." line, and is left as it is.
Noted<double> load_bar(Files& files);
// Writes the bar into the file, atomically.
Status save_bar(Files& files, double bar);

}  // namespace numbrook
