// Whether a version text fetched from the release archive is newer than the running one.
#pragma once

#include <string_view>

namespace numbrook {

// True when new_version counts as newer than old_version. Both are cut at every "."; the
// components of new_version are compared from the left with those of old_version as whole
// numbers (parse_whole). A position that old_version lacks, or a component on either side
// that does not read as a whole number, makes new_version newer; the first larger or smaller
// component decides; all equal is not newer, also when old_version has more components.
bool str_version_comp(std::string_view old_version, std::string_view new_version);

}  // namespace numbrook
