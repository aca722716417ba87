#include "win32/backend/wide_text.hpp"

#include <windows.h>
#include <objbase.h>

#include "corvel/text.hpp"

namespace corvel::shell::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::optional<std::wstring> to_wide(std::string_view utf8) {
  const auto units = text::utf8_to_utf16(utf8);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}

std::optional<std::string> to_utf8(std::wstring_view utf16) {
  auto text = text::utf16_to_utf8(std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
  if (!text) return std::nullopt;
  return std::move(*text);
}

std::optional<std::size_t> utf8_length(std::wstring_view utf16) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const auto unit = static_cast<char16_t>(utf16[i]);
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      bytes += 3;
    } else if (unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      bytes += 4;
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

std::optional<std::string> take_runtime_string(wchar_t* text) {
  if (!text) return std::nullopt;
  auto result = to_utf8(text);
  CoTaskMemFree(text);
  return result;
}

}  // namespace corvel::shell::win32
