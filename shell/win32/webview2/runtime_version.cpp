/*
 * Parses and prints the four-part versions the loader compares with minimum_runtime_version;
 * parsing is strict, so malformed text gives no version rather than a wrong one.
 */
#include "win32/webview2/runtime_version.hpp"

#include <limits>
#include <string>

namespace corvel::shell::win32::webview2 {

std::optional<RuntimeVersion> parse_runtime_version(std::wstring_view text) {
  // Only the text before the first blank counts, so "120.0.2210.55 beta" is read as
  // "120.0.2210.55" and a leading blank leaves nothing.
  if (const auto blank = text.find(L' '); blank != std::wstring_view::npos) text = text.substr(0, blank);
  RuntimeVersion version;
  std::size_t position = 0;
  for (std::size_t index = 0; index < version.parts.size(); ++index) {
    if (index > 0) {
      if (position >= text.size() || text[position] != L'.') return std::nullopt;
      ++position;
    }
    const std::size_t first = position;
    std::uint64_t value = 0;
    while (position < text.size() && text[position] >= L'0' && text[position] <= L'9') {
      value = value * 10 + static_cast<std::uint64_t>(text[position] - L'0');
      // This runs after every digit, while the value still fits in 64 bits, so "4294967296" is
      // refused at its last digit instead of wrapping.
      if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
      ++position;
    }
    if (position == first) return std::nullopt;
    version.parts[index] = static_cast<std::uint32_t>(value);
  }
  // Text after the fourth part, such as ".5" in "1.2.3.4.5", makes the whole text invalid.
  if (position != text.size()) return std::nullopt;
  return version;
}

std::wstring to_wstring(const RuntimeVersion& version) {
  std::wstring text;
  for (std::size_t index = 0; index < version.parts.size(); ++index) {
    if (index > 0) text += L'.';
    // Digits through std::to_string: std::to_wstring formats with vswprintf,
    // which would link mingw's whole wide printf (about 12 KB).
    for (const char digit : std::to_string(version.parts[index])) text += static_cast<wchar_t>(digit);
  }
  return text;
}

}  // namespace corvel::shell::win32::webview2
