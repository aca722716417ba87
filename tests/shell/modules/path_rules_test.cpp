// The path rules of both systems, on every build. Expected values agree with
// the JavaScript path helpers web developers know, apart from basename's
// suffix rule (see path_rules.hpp).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/paths/path_rules.hpp"

namespace corvel::shell::paths {
namespace {

// These shorthands keep each case row short.
constexpr auto posix = PathStyle::posix;
constexpr auto windows = PathStyle::windows;

// One input and one expected string, used by the rules that map a single path to a single path.
struct TextCase {
  PathStyle style;
  std::string_view input;
  std::string_view expected;
};

// Labels failure output so a failed case shows which style it ran under.
std::string_view style_name(PathStyle style) { return style == posix ? "posix" : "windows"; }

// native_path_style follows the build target: windows style under _WIN32 and posix style
// otherwise.
TEST(PathRules, NativeStyleFollowsTheBuild) {
#ifdef _WIN32
  EXPECT_EQ(native_path_style(), windows);
#else
  EXPECT_EQ(native_path_style(), posix);
#endif
}

// An empty path normalizes to "." and a trailing separator is kept. Leading ".." of a relative
// path is kept, but at a root it is dropped, so "/../a" becomes "/a". The windows style accepts
// both slashes and writes backslashes. A bare drive gives "C:.". A UNC share acts as the root: in
// \\server\share\a\..\..\b the first ".." removes a and the second has nothing above the share,
// leaving \\server\share\b.
TEST(PathRules, Normalize) {
  const TextCase cases[] = {
      {posix, "", "."},
      {posix, "./", "./"},
      {posix, "a/b/../c", "a/c"},
      {posix, "/a/./b//c/", "/a/b/c/"},
      {posix, "../../a", "../../a"},
      {posix, "a/../..", ".."},
      {posix, "foo/../../bar/", "../bar/"},
      {posix, "/../a", "/a"},  // nothing above the root
      {posix, "//a//b", "/a/b"},
      {posix, "a\\b", "a\\b"},  // a backslash is an ordinary character
      {windows, "", "."},
      {windows, "./", ".\\"},
      {windows, "a/b\\..\\c/", "a\\c\\"},
      {windows, "\\a\\..\\..", "\\"},
      {windows, "C:", "C:."},
      {windows, "C:\\", "C:\\"},
      {windows, "c:/a/../b", "c:\\b"},
      {windows, "C:..\\a", "C:..\\a"},  // drive-relative keeps its ".."
      {windows, "\\\\server\\share", "\\\\server\\share\\"},
      {windows, "//server/share/x/", "\\\\server\\share\\x\\"},
      {windows, "\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\b"},  // the share is the root
      {windows, "\\\\server", "\\server"},                                   // half a UNC root is no root
      {windows, "\\\\.\\pipe\\x\\..\\y", "\\\\.\\pipe\\y"},
      // A relative result must not read as a drive or stream path.
      {windows, "a\\..\\c:x", ".\\c:x"},
      {windows, "foo:\\bar", ".\\foo:\\bar"},
  };
  for (const auto& [style, input, expected] : cases) {
    EXPECT_EQ(normalize(style, input), expected) << style_name(style) << " " << input;
  }
}

// Trailing separators are ignored before the last name is cut off, so "/a/b/" gives "/a". Only one
// separator of an inner run is removed, so "a/b//c" gives "a/b/". A name-only path gives ".".
// Windows roots (a drive, a drive with a separator, a UNC share) come back unchanged. Unlike
// normalize, dirname keeps the separators as written, so c:/a/b/ gives c:/a.
TEST(PathRules, Dirname) {
  const TextCase cases[] = {
      {posix, "", "."},
      {posix, "a", "."},
      {posix, "/", "/"},
      {posix, "/a", "/"},
      {posix, "/a/b/", "/a"},
      {posix, "a/b//c", "a/b/"},
      {posix, "//a", "//"},
      {posix, "a//", "."},
      {windows, "", "."},
      {windows, "/", "/"},
      {windows, "C:", "C:"},
      {windows, "C:\\", "C:\\"},
      {windows, "C:\\a", "C:\\"},
      {windows, "C:a\\b", "C:a"},
      {windows, "c:/a/b/", "c:/a"},
      {windows, "\\a", "\\"},
      {windows, "a\\b", "a"},
      {windows, "\\\\srv\\share", "\\\\srv\\share"},
      {windows, "\\\\srv\\share\\x", "\\\\srv\\share\\"},
      {windows, "\\\\srv\\share\\x\\y", "\\\\srv\\share\\x"},
  };
  for (const auto& [style, input, expected] : cases) {
    EXPECT_EQ(dirname(style, input), expected) << style_name(style) << " " << input;
  }
}

// basename drops a trailing separator and then removes the suffix only when the name is longer
// than it. The suffix need not start with a dot: "a.b.c" minus "b.c" gives "a.". extname runs from
// the last dot, except that a name starting with its only dot has none, so ".bashrc" and ".." have
// none while "..." gives ".". Under windows the drive is cut away before the name is taken.
TEST(PathRules, BasenameAndExtname) {
  struct Case {
    PathStyle style;
    std::string_view input;
    std::string_view suffix;
    std::string_view base;
    std::string_view extension;
  };
  const Case cases[] = {
      {posix, "", "", "", ""},
      {posix, "/", "", "", ""},
      {posix, "a/b.txt", "", "b.txt", ".txt"},
      {posix, "a/b.txt/", ".txt", "b", ".txt"},
      {posix, "f.ico", ".ico", "f", ".ico"},
      {posix, "/a/.ico", ".ico", ".ico", ""},  // a name is never only its suffix
      {posix, "a.b.c", "b.c", "a.", ".c"},
      {posix, "a.", "", "a.", "."},
      {posix, ".bashrc", "", ".bashrc", ""},
      {posix, "..", "", "..", ""},
      {posix, "...", "", "...", "."},
      {posix, "a/b.c/d", "", "d", ""},
      {posix, "a\\b.c", "", "a\\b.c", ".c"},
      {windows, "a\\b.c", "", "b.c", ".c"},
      {windows, "C:", "", "", ""},
      {windows, "C:.txt", "", ".txt", ""},  // the drive is not part of the name
      {windows, "C:b.txt", ".txt", "b", ".txt"},
      {windows, "C:\\a\\f.ico", ".ico", "f", ".ico"},
      {windows, "a/b\\c\\", "", "c", ""},
      {windows, "\\\\srv\\share\\f.ico", "", "f.ico", ".ico"},
  };
  for (const auto& [style, input, suffix, base, extension] : cases) {
    EXPECT_EQ(basename(style, input, suffix), base) << style_name(style) << " " << input << " " << suffix;
    EXPECT_EQ(extname(style, input), extension) << style_name(style) << " " << input;
  }
}

// Under posix only a leading "/" is absolute. Under windows a leading separator of either kind, or
// a drive followed by a separator, is absolute. "C:" and "c:x" are drive-relative and so are not
// absolute.
TEST(PathRules, IsAbsolute) {
  struct Case {
    std::string_view input;
    bool posix_absolute;
    bool windows_absolute;
  };
  const Case cases[] = {
      {"", false, false},   {"/", true, true},        {"a", false, false},   {"./a", false, false},
      {"C:", false, false}, {"c:x", false, false},    {"C:\\", false, true}, {"C:/x", false, true},
      {"\\x", false, true}, {"\\\\srv", false, true},
  };
  for (const auto& [input, posix_absolute, windows_absolute] : cases) {
    EXPECT_EQ(is_absolute(posix, input), posix_absolute) << input;
    EXPECT_EQ(is_absolute(windows, input), windows_absolute) << input;
  }
}

// The rules that take several parts use owning strings here, because join and resolve take a list.
struct ListCase {
  PathStyle style;
  std::vector<std::string> parts;
  std::string_view expected;
};

// Empty parts are skipped, and an empty or all-empty list gives ".". The joined text is then
// normalized, so a/../../c gives ../c. Under windows a first part written as a UNC start, \\srv,
// keeps its double separator. A bare pair of separators, as in the last two cases, collapses to a
// single root.
TEST(PathRules, Join) {
  const ListCase cases[] = {
      {posix, {}, "."},
      {posix, {""}, "."},
      {posix, {"", "a", ""}, "a"},
      {posix, {"a", "b"}, "a/b"},
      {posix, {"/a/", "/b/"}, "/a/b/"},
      {posix, {"a", "../..", "c"}, "../c"},
      {windows, {}, "."},
      {windows, {"a", "b"}, "a\\b"},
      {windows, {"/a/", "/b/"}, "\\a\\b\\"},
      {windows, {"C:", "a"}, "C:\\a"},
      {windows, {"\\\\srv", "share", "x"}, "\\\\srv\\share\\x"},  // written as a UNC start: kept
      {windows, {"\\\\", "a"}, "\\a"},                            // run-together separators: not UNC
      {windows, {"//", "/srv/share"}, "\\srv\\share"},
  };
  for (const auto& [style, parts, expected] : cases) {
    EXPECT_EQ(join(style, parts), expected) << style_name(style) << " " << testing::PrintToString(parts);
  }
}

// resolve starts from the working directory given as the third argument. An absolute part discards
// everything before it, so a, /b, c gives /b/c. Empty parts are ignored. The trailing separator is
// dropped, so /a/b/ gives /a/b, unlike normalize.
TEST(PathRules, Resolve) {
  const ListCase posix_cases[] = {
      {posix, {}, "/home/u"},
      {posix, {"", ""}, "/home/u"},
      {posix, {"a"}, "/home/u/a"},
      {posix, {"/a", "b", "../c"}, "/a/c"},
      {posix, {"a", "/b", "c"}, "/b/c"},
      {posix, {"/a/b/"}, "/a/b"},
  };
  for (const auto& [style, parts, expected] : posix_cases) {
    EXPECT_EQ(resolve(style, parts, "/home/u"), expected) << testing::PrintToString(parts);
  }
  // A rooted part without a drive takes the working directory's drive. A drive-relative part on
  // that drive resolves under the working directory. On another drive, with no directory known for
  // it, it resolves from that drive's root. Drive letters match without case, and the result here
  // carries the later part's "C:". A UNC share cannot be climbed above, so ..\..\z stays inside
  // it.
  const ListCase windows_cases[] = {
      {windows, {}, "C:\\Users\\u"},
      {windows, {"a"}, "C:\\Users\\u\\a"},
      {windows, {"D:\\x", "y"}, "D:\\x\\y"},
      {windows, {"D:\\x", "\\y"}, "D:\\y"},
      {windows, {"\\a", "b"}, "C:\\a\\b"},      // rooted: the current drive
      {windows, {"C:x"}, "C:\\Users\\u\\x"},    // drive-relative on the current drive
      {windows, {"D:x"}, "D:\\x"},              // ... on another drive: its root
      {windows, {"c:\\a", "C:b"}, "C:\\a\\b"},  // drives compare without case
      {windows, {"D:\\a", "E:b"}, "E:\\b"},     // a part on another drive has no say
      {windows, {"\\\\srv\\share", "..\\..\\z"}, "\\\\srv\\share\\z"},
  };
  for (const auto& [style, parts, expected] : windows_cases) {
    EXPECT_EQ(resolve(style, parts, "C:\\Users\\u"), expected) << testing::PrintToString(parts);
  }
}

}  // namespace
}  // namespace corvel::shell::paths
