#pragma once
// Interface identifiers written the way Microsoft's documentation prints them,
// turned into GUID values by the compiler. A typo in the text is a compile
// error instead of a silently wrong identifier.

#include <windows.h>
#include <unknwn.h>

#include <cstddef>
#include <cstdint>

namespace corvel::shell::win32::webview2 {

namespace detail {

consteval std::uint32_t hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
  throw "not a hexadecimal digit";  // only ever evaluated at compile time
}

consteval std::uint32_t hex_value(const char* text, std::size_t first, std::size_t count) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i) value = value * 16 + hex_digit(text[first + i]);
  return value;
}

}  // namespace detail

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" (36 characters, no braces).
consteval GUID guid(const char (&text)[37]) {
  for (std::size_t dash : {8u, 13u, 18u, 23u}) {
    if (text[dash] != '-') throw "a GUID has dashes at 8, 13, 18 and 23";
  }
  GUID result{};
  result.Data1 = detail::hex_value(text, 0, 8);
  result.Data2 = static_cast<unsigned short>(detail::hex_value(text, 9, 4));
  result.Data3 = static_cast<unsigned short>(detail::hex_value(text, 14, 4));
  result.Data4[0] = static_cast<unsigned char>(detail::hex_value(text, 19, 2));
  result.Data4[1] = static_cast<unsigned char>(detail::hex_value(text, 21, 2));
  for (std::size_t i = 0; i < 6; ++i) {
    result.Data4[2 + i] = static_cast<unsigned char>(detail::hex_value(text, 24 + 2 * i, 2));
  }
  return result;
}

constexpr bool same_guid(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    if (a.Data4[i] != b.Data4[i]) return false;
  }
  return true;
}

// The identifier of an interface: its static member `iid`, or IUnknown's.
template <class Interface>
constexpr const GUID& iid_of() {
  return Interface::iid;
}
inline constexpr GUID iid_unknown = guid("00000000-0000-0000-c000-000000000046");
template <>
constexpr const GUID& iid_of<IUnknown>() {
  return iid_unknown;
}

}  // namespace corvel::shell::win32::webview2
