#include "backend/wide_text.hpp"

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

std::optional<std::string> take_runtime_string(wchar_t* text) {
  if (!text) return std::nullopt;
  auto result = to_utf8(text);
  CoTaskMemFree(text);
  return result;
}

}  // namespace corvel::shell::win32
