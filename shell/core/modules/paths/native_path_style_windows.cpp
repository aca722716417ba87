/*
 * Returns the Windows rule set as this build's native path style.
 */
#include "modules/paths/path_rules.hpp"

namespace corvel::shell::paths {

PathStyle native_path_style() { return PathStyle::windows; }

}  // namespace corvel::shell::paths
