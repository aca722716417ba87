#pragma once
// Path text rules of the two kinds of system the shell runs on, as pure
// functions over UTF-8 text, so either rule set can be exercised on either
// build. They behave as web developers know from the usual JavaScript path
// helpers: POSIX paths use "/", Windows paths accept "/" and "\" alike and
// write "\", and know drive ("C:") and UNC ("\\server\share") roots.
//
// Nothing here touches the file system; `resolve` takes the current
// directory as an argument.

#include <span>
#include <string>
#include <string_view>

namespace corvel::shell::paths {

enum class PathStyle { posix, windows };

// The rules of the system this build runs on.
PathStyle native_path_style();

// Removes "." segments and repeated separators and folds ".." into the
// segment before it; a relative path keeps the ".." that climb above its
// start. A trailing separator is kept; "" becomes ".".
std::string normalize(PathStyle style, std::string_view path);

// The non-empty parts joined with the separator, then normalized; "." when
// every part is empty.
std::string join(PathStyle style, std::span<const std::string> parts);

// Works from the last part backwards until the parts form an absolute path,
// starting from `current_directory` when they never do, and normalizes the
// result without a trailing separator. On Windows a drive-relative part
// ("C:x") takes the current directory only when it is on that drive.
std::string resolve(PathStyle style, std::span<const std::string> parts, std::string_view current_directory);

// Everything before the last segment ("." when there is none; the root
// stays the root).
std::string dirname(PathStyle style, std::string_view path);

// The last segment without trailing separators, and without `suffix` when it
// ends with it and is longer than it.
std::string basename(PathStyle style, std::string_view path, std::string_view suffix = {});

// From the last "." of the last segment to its end; "" when the segment has
// no "." after its first character, and for "..".
std::string extname(PathStyle style, std::string_view path);

bool is_absolute(PathStyle style, std::string_view path);

}  // namespace corvel::shell::paths
