#include "modules/paths/path_rules.hpp"

#include <cstddef>
#include <vector>

namespace corvel::shell::paths {

namespace {

bool is_separator(PathStyle style, char c) { return c == '/' || (style == PathStyle::windows && c == '\\'); }

char separator_of(PathStyle style) { return style == PathStyle::windows ? '\\' : '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "C:" at the start. Multi-byte UTF-8 never contains ASCII bytes, so byte
// tests on ASCII characters are safe throughout this file.
bool starts_with_drive(std::string_view path) { return path.size() >= 2 && is_drive_letter(path[0]) && path[1] == ':'; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// The segments of `tail` with "." and empty segments dropped and ".." folded
// into the segment before it; ".." with nothing before it is kept when the
// path may climb above its start (a relative path) and dropped otherwise.
std::string fold_segments(PathStyle style, std::string_view tail, bool allow_above_root) {
  std::vector<std::string_view> kept;
  std::size_t i = 0;
  while (i < tail.size()) {
    while (i < tail.size() && is_separator(style, tail[i])) {
      ++i;
    }
    const std::size_t start = i;
    while (i < tail.size() && !is_separator(style, tail[i])) {
      ++i;
    }
    const std::string_view segment = tail.substr(start, i - start);
    if (segment.empty() || segment == ".") {
      continue;
    }
    if (segment == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (allow_above_root) {
        kept.push_back(segment);
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string folded;
  for (const auto segment : kept) {
    if (!folded.empty()) {
      folded += separator_of(style);
    }
    folded += segment;
  }
  return folded;
}

// The parts one after another, each followed by the separator.
std::string concatenate(std::span<const std::string_view> parts, char separator) {
  std::size_t length = 0;
  for (const auto part : parts) {
    length += part.size() + 1;
  }
  std::string text;
  text.reserve(length);
  for (const auto part : parts) {
    text += part;
    text += separator;
  }
  return text;
}

// --- POSIX ------------------------------------------------------------------

std::string posix_normalize(std::string_view path) {
  if (path.empty()) {
    return ".";
  }
  const bool absolute = path.front() == '/';
  const bool trailing_separator = path.back() == '/';
  std::string folded = fold_segments(PathStyle::posix, path, !absolute);
  if (folded.empty()) {
    if (absolute) {
      return "/";
    }
    return trailing_separator ? "./" : ".";
  }
  if (trailing_separator) {
    folded += '/';
  }
  return absolute ? "/" + folded : folded;
}

std::string posix_resolve(std::span<const std::string> parts, std::string_view current_directory) {
  // Collected from the last part backwards, then written once in order.
  std::vector<std::string_view> used;
  bool absolute = false;
  for (auto index = static_cast<std::ptrdiff_t>(parts.size()) - 1; index >= -1 && !absolute; --index) {
    const std::string_view path =
        index >= 0 ? std::string_view{parts[static_cast<std::size_t>(index)]} : current_directory;
    if (path.empty()) {
      continue;
    }
    used.push_back(path);
    absolute = path.front() == '/';
  }
  const std::vector<std::string_view> in_order(used.rbegin(), used.rend());
  const std::string folded = fold_segments(PathStyle::posix, concatenate(in_order, '/'), !absolute);
  if (absolute) {
    return "/" + folded;
  }
  return folded.empty() ? "." : folded;
}

std::string posix_dirname(std::string_view path) {
  if (path.empty()) {
    return ".";
  }
  const bool has_root = path.front() == '/';
  std::size_t end = 0;
  bool found = false;
  bool matched_separator = true;
  for (std::size_t i = path.size() - 1; i >= 1; --i) {
    if (path[i] == '/') {
      if (!matched_separator) {
        end = i;
        found = true;
        break;
      }
    } else {
      matched_separator = false;
    }
  }
  if (!found) {
    return has_root ? "/" : ".";
  }
  if (has_root && end == 1) {
    return "//";
  }
  return std::string{path.substr(0, end)};
}

// --- Windows ------------------------------------------------------------------

struct WindowsRoot {
  std::string device;  // "C:" or "\\server\share" with backslashes; empty when none
  bool absolute = false;
  std::size_t end = 0;    // where the part after the root starts
  bool unc_only = false;  // the whole path is "\\server\share"
};

// `device_namespace`: whether "\\.\" and "\\?\" count as roots of their own
// (normalizing and resolving) or as UNC servers named "." and "?" (dirname).
WindowsRoot parse_windows_root(std::string_view path, bool device_namespace = true) {
  constexpr auto style = PathStyle::windows;
  WindowsRoot root;
  const std::size_t length = path.size();
  if (length == 0) {
    return root;
  }
  if (is_separator(style, path[0])) {
    root.absolute = true;
    root.end = 1;
    if (length > 1 && is_separator(style, path[1])) {
      // "\\server\share": both names must be there to make a UNC root.
      std::size_t j = 2;
      std::size_t last = j;
      while (j < length && !is_separator(style, path[j])) {
        ++j;
      }
      if (j < length && j != last) {
        const std::string_view server = path.substr(last, j - last);
        last = j;
        while (j < length && is_separator(style, path[j])) {
          ++j;
        }
        if (j < length && j != last) {
          if (device_namespace && (server == "." || server == "?")) {
            root.device = "\\\\" + std::string{server};
            root.end = 4;
            return root;
          }
          last = j;
          while (j < length && !is_separator(style, path[j])) {
            ++j;
          }
          root.device = "\\\\" + std::string{server} + "\\" + std::string{path.substr(last, j - last)};
          root.end = j;
          root.unc_only = j == length;
        }
      }
    }
  } else if (starts_with_drive(path)) {
    root.device = std::string{path.substr(0, 2)};
    root.end = 2;
    if (length > 2 && is_separator(style, path[2])) {
      root.absolute = true;
      root.end = 3;
    }
  }
  return root;
}

// Whether a relative path without a drive, once normalized to `tail`, could be
// taken for a drive path ("a\..\c:x" becomes "c:x") or holds a segment that
// ends in ":" (a device or stream name): such a result gets a leading ".\".
bool reads_as_drive_path(std::string_view path, std::string_view tail) {
  if (path.find(':') == std::string_view::npos) {
    return false;
  }
  if (starts_with_drive(tail)) {
    return true;
  }
  for (std::size_t colon = path.find(':'); colon != std::string_view::npos; colon = path.find(':', colon + 1)) {
    if (colon + 1 == path.size() || is_separator(PathStyle::windows, path[colon + 1])) {
      return true;
    }
  }
  return false;
}

std::string windows_normalize(std::string_view path) {
  constexpr auto style = PathStyle::windows;
  if (path.empty()) {
    return ".";
  }
  if (path.size() == 1) {
    return is_separator(style, path[0]) ? "\\" : std::string{path};
  }
  const WindowsRoot root = parse_windows_root(path);
  if (root.unc_only) {
    return root.device + "\\";
  }
  std::string tail = root.end < path.size() ? fold_segments(style, path.substr(root.end), !root.absolute) : "";
  if (tail.empty() && !root.absolute) {
    tail.push_back('.');
  }
  if (!tail.empty() && is_separator(style, path.back())) {
    tail += '\\';
  }
  if (!root.absolute && root.device.empty() && reads_as_drive_path(path, tail)) {
    return ".\\" + tail;
  }
  if (root.device.empty()) {
    return root.absolute ? "\\" + tail : tail;
  }
  return root.absolute ? root.device + "\\" + tail : root.device + tail;
}

std::string windows_join(std::span<const std::string> parts) {
  constexpr auto style = PathStyle::windows;
  std::string joined;
  std::string_view first;
  for (const auto& part : parts) {
    if (part.empty()) {
      continue;
    }
    if (first.empty()) {
      first = part;
    } else {
      joined += '\\';
    }
    joined += part;
  }
  if (joined.empty()) {
    return ".";
  }
  // Separators that the parts ran together at the start must not turn into a
  // UNC root; a first part that was itself written as "\\server" keeps it.
  bool collapse_leading = true;
  std::size_t separators = 0;
  if (is_separator(style, first[0])) {
    ++separators;
    if (first.size() > 1 && is_separator(style, first[1])) {
      ++separators;
      if (first.size() > 2) {
        if (is_separator(style, first[2])) {
          ++separators;
        } else {
          collapse_leading = false;
        }
      }
    }
  }
  if (collapse_leading) {
    while (separators < joined.size() && is_separator(style, joined[separators])) {
      ++separators;
    }
    if (separators >= 2) {  // keep one of them
      joined.erase(0, separators - 1);
      joined[0] = '\\';
    }
  }
  return windows_normalize(joined);
}

std::string windows_resolve(std::span<const std::string> parts, std::string_view current_directory) {
  constexpr auto style = PathStyle::windows;
  std::string device;
  std::vector<std::string_view> tails;  // from the last part backwards
  bool absolute = false;
  std::string drive_root;  // keeps the text that `path` may point into
  for (auto index = static_cast<std::ptrdiff_t>(parts.size()) - 1; index >= -1; --index) {
    std::string_view path;
    if (index >= 0) {
      path = parts[static_cast<std::size_t>(index)];
      if (path.empty()) {
        continue;
      }
    } else {
      path = current_directory;
      // The current directory serves a drive-relative path only on its own
      // drive; any other drive starts from its root.
      const bool other_drive = !device.empty() && !equal_ignoring_ascii_case(path.substr(0, 2), device) &&
                               path.size() > 2 && path[2] == '\\';
      if (other_drive) {
        drive_root = device + "\\";
        path = drive_root;
      }
    }
    const WindowsRoot root = parse_windows_root(path);
    if (!root.device.empty()) {
      if (!device.empty()) {
        if (!equal_ignoring_ascii_case(root.device, device)) {
          continue;  // a part on another drive has no say
        }
      } else {
        device = root.device;
      }
    }
    if (absolute) {
      if (!device.empty()) {
        break;
      }
    } else {
      tails.push_back(path.substr(root.end));
      absolute = root.absolute;
      if (absolute && !device.empty()) {
        break;
      }
    }
  }
  const std::vector<std::string_view> in_order(tails.rbegin(), tails.rend());
  const std::string tail = fold_segments(style, concatenate(in_order, '\\'), !absolute);
  if (absolute) {
    return device + "\\" + tail;
  }
  std::string relative = device + tail;
  return relative.empty() ? "." : relative;
}

std::string windows_dirname(std::string_view path) {
  constexpr auto style = PathStyle::windows;
  const std::size_t length = path.size();
  if (length == 0) {
    return ".";
  }
  if (length == 1) {
    return is_separator(style, path[0]) ? std::string{path} : ".";
  }
  std::ptrdiff_t root_end = -1;
  std::size_t offset = 0;
  if (is_separator(style, path[0])) {
    root_end = 1;
    offset = 1;
    const WindowsRoot root = parse_windows_root(path, false);
    if (root.unc_only) {
      return std::string{path};
    }
    if (!root.device.empty()) {
      offset = root.end + 1;  // the UNC root keeps its separator
      root_end = static_cast<std::ptrdiff_t>(offset);
    }
  } else if (starts_with_drive(path)) {
    offset = length > 2 && is_separator(style, path[2]) ? 3 : 2;
    root_end = static_cast<std::ptrdiff_t>(offset);
  }
  std::ptrdiff_t end = -1;
  bool matched_separator = true;
  for (auto i = static_cast<std::ptrdiff_t>(length) - 1; i >= static_cast<std::ptrdiff_t>(offset); --i) {
    if (is_separator(style, path[static_cast<std::size_t>(i)])) {
      if (!matched_separator) {
        end = i;
        break;
      }
    } else {
      matched_separator = false;
    }
  }
  if (end == -1) {
    if (root_end == -1) {
      return ".";
    }
    end = root_end;
  }
  return std::string{path.substr(0, static_cast<std::size_t>(end))};
}

// --- both -------------------------------------------------------------------

// The last segment without trailing separators; on Windows a leading drive
// ("C:") is never part of it.
std::string_view last_segment(PathStyle style, std::string_view path) {
  if (style == PathStyle::windows && starts_with_drive(path)) {
    path.remove_prefix(2);
  }
  while (!path.empty() && is_separator(style, path.back())) {
    path.remove_suffix(1);
  }
  std::size_t start = path.size();
  while (start > 0 && !is_separator(style, path[start - 1])) {
    --start;
  }
  return path.substr(start);
}

}  // namespace

std::string normalize(PathStyle style, std::string_view path) {
  return style == PathStyle::windows ? windows_normalize(path) : posix_normalize(path);
}

std::string join(PathStyle style, std::span<const std::string> parts) {
  if (style == PathStyle::windows) {
    return windows_join(parts);
  }
  std::string joined;
  for (const auto& part : parts) {
    if (part.empty()) {
      continue;
    }
    if (!joined.empty()) {
      joined += '/';
    }
    joined += part;
  }
  return joined.empty() ? "." : posix_normalize(joined);
}

std::string resolve(PathStyle style, std::span<const std::string> parts, std::string_view current_directory) {
  return style == PathStyle::windows ? windows_resolve(parts, current_directory)
                                     : posix_resolve(parts, current_directory);
}

std::string dirname(PathStyle style, std::string_view path) {
  return style == PathStyle::windows ? windows_dirname(path) : posix_dirname(path);
}

std::string basename(PathStyle style, std::string_view path, std::string_view suffix) {
  std::string_view base = last_segment(style, path);
  if (!suffix.empty() && base.size() > suffix.size() && base.ends_with(suffix)) {
    base.remove_suffix(suffix.size());
  }
  return std::string{base};
}

std::string extname(PathStyle style, std::string_view path) {
  const std::string_view base = last_segment(style, path);
  if (base == "..") {
    return "";
  }
  const std::size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0) {
    return "";
  }
  return std::string{base.substr(dot)};
}

bool is_absolute(PathStyle style, std::string_view path) {
  if (path.empty()) {
    return false;
  }
  if (style == PathStyle::posix) {
    return path.front() == '/';
  }
  return is_separator(style, path[0]) || (path.size() > 2 && starts_with_drive(path) && is_separator(style, path[2]));
}

}  // namespace corvel::shell::paths
