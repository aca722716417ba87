/*
 * Tests WindowsLoaderSystem against real Win32 state: a scratch registry key under
 * HKEY_CURRENT_USER, the process environment, the running executable and a system DLL. The fixture
 * creates the key before each test and deletes it afterwards, so every test starts from an empty
 * key. Tests write values with the raw registry API and then check the wrapper's optional results.
 * Text is read only from REG_SZ and numbers only from REG_DWORD; a missing value, missing key or
 * other type gives nullopt.
 */
#include "win32/webview2/windows_loader_system.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include "win32/webview2/runtime_version.hpp"

namespace corvel::shell::win32::webview2 {
namespace {

// Real registry values under HKEY_CURRENT_USER of the test prefix.
const std::wstring test_key = L"Software\\CorvelDiroreTests\\LoaderSystem";

class WindowsLoaderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RegCreateKeyExW also opens a key that already exists, so a key left behind by an interrupted
    // run is reused. A fatal failure here stops the test body from running.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, test_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
        ERROR_SUCCESS);
  }
  void TearDown() override {
    // The handle is closed before RegDeleteTreeW removes the key and all its subkeys.
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, test_key.c_str());
  }
  // size is in bytes and is passed as given, so a test can store a string without its terminator.
  // For example, "120.0.2210.91" is 13 wide characters plus NUL, which is 28 bytes.
  void set(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  std::optional<std::wstring> read(const wchar_t* name) const {
    // Every read goes through the current-user root and the native view, the same place SetUp
    // wrote to.
    return system_.registry_text(RegistryRoot::current_user, RegistryView::native, test_key, name);
  }

  HKEY key_ = nullptr;
  WindowsLoaderSystem system_;
};

TEST_F(WindowsLoaderSystemTest, ReadsTextValuesOnly) {
  set(L"text", REG_SZ, L"120.0.2210.91", 28);
  set(L"no terminator", REG_SZ, L"abc", 6);
  set(L"nuls", REG_SZ, L"ab\0\0", 8);
  set(L"empty", REG_SZ, L"", 0);
  const DWORD number = 1;
  set(L"number", REG_DWORD, &number, sizeof number);
  set(L"expand", REG_EXPAND_SZ, L"%TEMP%", 14);
  EXPECT_EQ(read(L"text"), L"120.0.2210.91");
  EXPECT_EQ(read(L"no terminator"), L"abc");
  // The value is cut at the first NUL, so "ab\0\0" reads as "ab", and a zero-byte value reads as
  // an empty string, not as nullopt.
  EXPECT_EQ(read(L"nuls"), L"ab");
  EXPECT_EQ(read(L"empty"), L"");
  EXPECT_EQ(read(L"number"), std::nullopt);
  // REG_EXPAND_SZ is refused rather than read or expanded, even though it holds text.
  EXPECT_EQ(read(L"expand"), std::nullopt);
  EXPECT_EQ(read(L"missing"), std::nullopt);
  // A missing subkey gives nullopt, the same result as a missing value.
  EXPECT_EQ(system_.registry_text(RegistryRoot::current_user, RegistryView::native, test_key + L"\\none", L"x"),
            std::nullopt);
}

// registry_number accepts only REG_DWORD. 0xFFFFFFFF checks the full unsigned range. A REG_SZ "1",
// an 8-byte QWORD and a 2-byte binary value are all refused.
TEST_F(WindowsLoaderSystemTest, ReadsDwordValuesOnlyAsNumbers) {
  const DWORD one = 1;
  const DWORD largest = 0xFFFFFFFF;
  const ULONGLONG wide = 1;
  const BYTE short_binary[2] = {1, 0};
  set(L"one", REG_DWORD, &one, sizeof one);
  set(L"largest", REG_DWORD, &largest, sizeof largest);
  set(L"text", REG_SZ, L"1", 4);
  set(L"qword", REG_QWORD, &wide, sizeof wide);
  set(L"binary", REG_BINARY, short_binary, sizeof short_binary);
  const auto number = [&](const wchar_t* name) {
    return system_.registry_number(RegistryRoot::current_user, RegistryView::native, test_key, name);
  };
  EXPECT_EQ(number(L"one"), 1u);
  EXPECT_EQ(number(L"largest"), 0xFFFFFFFFu);
  EXPECT_EQ(number(L"text"), std::nullopt);
  EXPECT_EQ(number(L"qword"), std::nullopt);
  EXPECT_EQ(number(L"binary"), std::nullopt);
  EXPECT_EQ(number(L"missing"), std::nullopt);
  EXPECT_EQ(system_.registry_number(RegistryRoot::current_user, RegistryView::native, test_key + L"\\none", L"one"),
            std::nullopt);
}

// A 5000-character value checks that the whole variable comes back, not a shortened prefix. An
// unset variable gives nullopt, not an empty string.
TEST_F(WindowsLoaderSystemTest, ReadsVariablesOfAnyLength) {
  const std::wstring long_value(5000, L'x');
  ASSERT_TRUE(SetEnvironmentVariableW(L"CORVEL_TEST_LONG", long_value.c_str()));
  ASSERT_TRUE(SetEnvironmentVariableW(L"CORVEL_TEST_SHORT", L"1"));
  EXPECT_EQ(system_.environment_variable(L"CORVEL_TEST_LONG"), long_value);
  EXPECT_EQ(system_.environment_variable(L"CORVEL_TEST_SHORT"), L"1");
  EXPECT_EQ(system_.environment_variable(L"CORVEL_TEST_UNSET"), std::nullopt);
}

TEST_F(WindowsLoaderSystemTest, KnowsItsExecutableAndFiles) {
  const auto ids = system_.application_ids();
  ASSERT_FALSE(ids.empty());
  // The last application id must be a bare file name ending in .exe, with no folder part.
  EXPECT_TRUE(ids.back().ends_with(L".exe")) << ::testing::PrintToString(ids.back());
  EXPECT_EQ(ids.back().find(L'\\'), std::wstring::npos);
  const std::wstring folder = system_.executable_folder();
  // Joining that name to executable_folder must name a file that exists.
  EXPECT_TRUE(system_.file_exists(folder + L"\\" + ids.back()));
  EXPECT_FALSE(system_.file_exists(folder));  // a folder is no file
  EXPECT_FALSE(system_.file_exists(folder + L"\\no-such-file.dll"));
}

// kernel32.dll in the system folder carries a version resource. Its text must be accepted by
// parse_runtime_version, and a missing file gives nullopt.
TEST_F(WindowsLoaderSystemTest, ReadsFileVersions) {
  wchar_t system_folder[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system_folder, MAX_PATH), 0u);
  const auto version = system_.file_version(std::wstring(system_folder) + L"\\kernel32.dll");
  ASSERT_TRUE(version.has_value());
  EXPECT_TRUE(parse_runtime_version(*version).has_value()) << ::testing::PrintToString(*version);
  EXPECT_EQ(system_.file_version(L"C:\\no-such-file.dll"), std::nullopt);
}

}  // namespace
}  // namespace corvel::shell::win32::webview2
