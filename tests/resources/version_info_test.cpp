// Reads the version resource of the resource probe the way Windows' file
// properties do: GetFileVersionInfoW and VerQueryValueW.

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The probe is built next to this test.
std::wstring probe_path() {
  std::wstring path(MAX_PATH, L'\0');
  const auto length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + L"resource_probe.exe";
}

class VersionInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto path = probe_path();
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version information (error " << GetLastError() << ")";
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block_.data()));
  }

  std::optional<std::wstring> string_value(const wchar_t* sub_block) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block_.data(), sub_block, &value, &length) || value == nullptr) {
      return std::nullopt;
    }
    // The length counts the terminating NUL.
    return std::wstring{static_cast<const wchar_t*>(value)};
  }

  std::vector<unsigned char> block_;
};

TEST_F(VersionInfo, ProductVersionLivesInTheLanguageNeutralTableOnly) {
  EXPECT_EQ(string_value(L"\\StringFileInfo\\000004b0\\ProductVersion"), L"0.1.0");
  EXPECT_EQ(string_value(L"\\StringFileInfo\\000004b0\\FileVersion"), L"0.1.0");
  EXPECT_EQ(string_value(L"\\StringFileInfo\\000004b0\\ProductName"), L"Corvel Dirore");
  EXPECT_EQ(string_value(L"\\StringFileInfo\\000004b0\\CompanyName"), L"zovudaveziva");
  EXPECT_EQ(string_value(L"\\StringFileInfo\\040904B0\\ProductVersion"), std::nullopt);
  EXPECT_EQ(string_value(L"\\StringFileInfo\\000004b0\\InternalName"), std::nullopt);
}

TEST_F(VersionInfo, FixedPartIsRelease0100) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\", &value, &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  const auto& fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00000001u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000000u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00000001u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00000000u);
  EXPECT_EQ(fixed.dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed.dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionInfo, TranslationIsLanguageNeutralUtf16) {
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block_.data(), L"\\VarFileInfo\\Translation", &value, &length));
  ASSERT_EQ(length, 4u);
  const auto* words = static_cast<const WORD*>(value);
  EXPECT_EQ(words[0], 0x0000);
  EXPECT_EQ(words[1], 0x04B0);
}

}  // namespace
