/*
 * Tests the conversions behind the machine id: registry value bytes and file bytes become trimmed
 * UTF-8 text or an HRESULT error, and Win32 codes become HRESULTs. Registry data is built as
 * little-endian UTF-16 by utf16le, so each case goes through the same decoding that raw registry
 * bytes would.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/machine_id.hpp"

namespace corvel::app {
namespace {

std::vector<std::byte> utf16le(std::u16string_view text) {
  std::vector<std::byte> bytes;
  for (const char16_t unit : text) {
    bytes.push_back(static_cast<std::byte>(unit & 0xFF));
    bytes.push_back(static_cast<std::byte>(unit >> 8));
  }
  return bytes;
}

constexpr std::u16string_view guid = u"6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18";

TEST(MachineIdFromRegistryData, ConvertsTextValues) {
  struct Case {
    const char* name;
    std::uint32_t type;
    std::u16string data;
    std::string expected;
  };
  // In "inner NUL kept" the data "a\0b\0" loses only its final NUL, and in "non-ASCII" é becomes
  // C3 A9 while the surrogate pair joins into one four-byte UTF-8 character.
  const Case cases[] = {
      {"guid unchanged", registry_type_sz, std::u16string(guid), "6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18"},
      {"white space trimmed", registry_type_sz, u" \t\r\n\u3000id x\u00a0\u2028", "id x"},
      {"trailing NULs dropped", registry_type_sz, std::u16string(u"id\0\0\0", 5), "id"},
      {"inner NUL kept", registry_type_sz, std::u16string(u"a\0b\0", 4), std::string("a\0b", 3)},
      {"empty", registry_type_sz, u"", ""},
      {"only white space", registry_type_sz, u"  \t ", ""},
      {"expand_sz unexpanded", registry_type_expand_sz, u"%SystemRoot%\\x", "%SystemRoot%\\x"},
      {"non-ASCII", registry_type_sz, u"\u00e9\U0001F600", "\xc3\xa9\xf0\x9f\x98\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(machine_id_from_registry_data(c.type, utf16le(c.data)), MachineIdResult{c.expected}) << c.name;
  }
}

// Five bytes hold two whole units and half of a third; the stray 'c' is dropped rather than
// reported as an error.
TEST(MachineIdFromRegistryData, IgnoresAnOddLastByte) {
  auto bytes = utf16le(u"ab");
  bytes.push_back(std::byte{'c'});
  EXPECT_EQ(machine_id_from_registry_data(registry_type_sz, bytes).value(), "ab");
}

// Any type but the two text types gives the invalid-data HRESULT even with well-formed text, while
// a lone high surrogate (0xD800 with nothing after it) fails translation instead.
TEST(MachineIdFromRegistryData, FailsOnOtherTypesAndBadUtf16) {
  for (const std::uint32_t type : {0u /*REG_NONE*/, 3u /*REG_BINARY*/, 4u /*REG_DWORD*/, 7u /*REG_MULTI_SZ*/, 11u}) {
    EXPECT_EQ(machine_id_from_registry_data(type, utf16le(guid)).error().hresult, hresult_invalid_data) << type;
  }
  EXPECT_EQ(machine_id_from_registry_data(registry_type_sz, utf16le(u"a\xD800")).error().hresult,
            hresult_no_unicode_translation);
}

// File bytes are taken as UTF-8: trimming and trailing-NUL removal match the registry path, and
// 0xFF, which cannot occur in UTF-8, gives the no-translation HRESULT.
TEST(MachineIdFromFileData, TrimsAndChecksUtf8) {
  const auto bytes = [](std::string_view s) { return std::as_bytes(std::span{s.data(), s.size()}); };
  EXPECT_EQ(machine_id_from_file_data(bytes("0123456789abcdef0123456789abcdef\n")).value(),
            "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(machine_id_from_file_data(bytes(std::string_view("id\0\0", 4))).value(), "id");
  EXPECT_EQ(machine_id_from_file_data(bytes("  \n")).value(), "");
  EXPECT_EQ(machine_id_from_file_data(bytes("a\xff")).error().hresult, hresult_no_unicode_translation);
}

// A nonzero code keeps its low 16 bits under 0x8007, so 0x12345 becomes 0x80072345; zero stays 0,
// so success maps to success.
TEST(HresultFromWin32, SetsTheFacilityBits) {
  EXPECT_EQ(hresult_from_win32(2), 0x80070002u);
  EXPECT_EQ(hresult_from_win32(5), 0x80070005u);
  EXPECT_EQ(hresult_from_win32(0x12345), 0x80072345u);
  EXPECT_EQ(hresult_from_win32(0), 0u);
}

}  // namespace
}  // namespace corvel::app
