/*
 * Tests read_registry_text against real values written under HKEY_CURRENT_USER, and
 * read_machine_guid against the prefix's own value. The fixture creates the test key before each
 * test and deletes the whole test tree after it, so values do not carry over between tests. Each
 * case writes a value with RegSetValueExW and reads it back by name through read.
 */
#include "app/windows/registry_value.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace corvel::app {
namespace {

// Fixtures are real registry values under HKEY_CURRENT_USER of the test prefix.
const std::wstring test_key = L"Software\\CorvelDiroreTests\\MachineId";

class RegistryValue : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, test_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
        ERROR_SUCCESS);
  }
  // Deletes the parent key rather than only MachineId, so the whole test tree goes with it.
  void TearDown() override {
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\CorvelDiroreTests");
  }
  void set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  // Stores size() * 2 bytes and adds no terminator, so any NULs a case needs must be part of text
  // itself.
  void set_text(const wchar_t* name, DWORD type, std::u16string_view text) {
    set(name, type, text.data(), static_cast<DWORD>(text.size() * 2));
  }
  MachineIdResult read(const wchar_t* name) { return read_registry_text(HKEY_CURRENT_USER, test_key, name); }

  HKEY key_ = nullptr;
};

TEST_F(RegistryValue, ReadsTextValues) {
  struct Case {
    const wchar_t* name;
    DWORD type;
    std::u16string data;
    std::string expected;
  };
  // In "spaced", U+2003 sits between other characters and is kept as its UTF-8 bytes E2 80 83,
  // while the spaces at both ends, including U+00A0 and U+3000, are trimmed.
  const Case cases[] = {
      {L"guid", REG_SZ, u"6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18", "6d1e9b2c-8a3f-4c7d-9e21-5b0a4f3c2d18"},
      {L"spaced", REG_SZ, u" \t\r\n6d1e\u2003x\u00a0\u3000", "6d1e\xe2\x80\x83x"},
      {L"nuls", REG_SZ, std::u16string(u"id\0\0\0", 5), "id"},
      {L"inner nul", REG_SZ, std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {L"empty", REG_SZ, u"", ""},
      {L"blank", REG_SZ, u" \t ", ""},
      {L"expand", REG_EXPAND_SZ, u"%SystemRoot%\\x", "%SystemRoot%\\x"},
  };
  for (const Case& c : cases) {
    set_text(c.name, c.type, c.data);
    EXPECT_EQ(read(c.name), MachineIdResult{c.expected}) << testing::PrintToString(c.expected);
  }
}

TEST_F(RegistryValue, OddByteLengthIgnoresTheLastByte) {
  // 'a' and 'b' as UTF-16LE units, plus a lone 'c' that makes no whole unit.
  const char bytes[] = {'a', 0, 'b', 0, 'c'};
  set(L"odd", REG_SZ, bytes, sizeof bytes);
  EXPECT_EQ(read(L"odd").value(), "ab");
}

TEST_F(RegistryValue, FailsOnOtherTypes) {
  const DWORD number = 7;
  set(L"dword", REG_DWORD, &number, sizeof number);
  set(L"binary", REG_BINARY, "\x01\x02", 2);
  // Refused by type even though its data is UTF-16 text.
  set_text(L"multi", REG_MULTI_SZ, std::u16string(u"a\0b\0\0", 5));
  for (const wchar_t* name : {L"dword", L"binary", L"multi"}) {
    EXPECT_EQ(read(name).error().hresult, hresult_invalid_data);
  }
}

TEST_F(RegistryValue, FailsOnBadUtf16) {
  // A single unpaired high surrogate passes the type check and fails in decoding.
  set_text(L"surrogate", REG_SZ, std::u16string(1, u'\xD800'));
  EXPECT_EQ(read(L"surrogate").error().hresult, hresult_no_unicode_translation);
}

// A missing value in an existing key and a missing key both report the file-not-found HRESULT.
TEST_F(RegistryValue, FailsWhenKeyOrValueIsMissing) {
  EXPECT_EQ(read(L"absent").error().hresult, hresult_file_not_found);
  EXPECT_EQ(read_registry_text(HKEY_CURRENT_USER, L"Software\\CorvelDiroreTests\\Nope", L"x").error().hresult,
            hresult_file_not_found);
}

// 36 is the length of a GUID written with hyphens and without braces.
TEST(ReadMachineGuid, ReadsTheWinePrefixValue) {
  // Wine creates MachineGuid when it sets the prefix up.
  const auto id = read_machine_guid();
  // On failure the HRESULT is printed in hex so it reads like a Windows error code.
  ASSERT_TRUE(id.has_value()) << std::hex << id.error().hresult;
  EXPECT_EQ(id->size(), 36u);
}

}  // namespace
}  // namespace corvel::app
