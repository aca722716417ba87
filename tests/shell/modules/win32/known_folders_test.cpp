// The Windows folders, under Wine: each comes from the system call it is
// documented to, as absolute UTF-8 paths.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "win32/dirs/known_folders.hpp"
#include "modules/paths/path_rules.hpp"
#include "support/test_files.hpp"

namespace corvel::shell::win32 {
namespace {

using paths::UserFolder;

std::string environment_folder(const wchar_t* name) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH);
  return length == 0 || length >= MAX_PATH ? std::string{} : testing::utf8(std::filesystem::path{buffer});
}

TEST(KnownFolders, UserFoldersAreAbsoluteWindowsPaths) {
  const KnownFolders folders;
  for (const auto kind :
       {UserFolder::home, UserFolder::data, UserFolder::config, UserFolder::local_data, UserFolder::cache,
        UserFolder::state, UserFolder::desktop, UserFolder::document, UserFolder::download, UserFolder::picture,
        UserFolder::audio, UserFolder::video, UserFolder::template_files, UserFolder::public_share, UserFolder::temp,
        UserFolder::resource}) {
    const auto folder = folders.folder(kind);
    ASSERT_TRUE(folder.has_value()) << static_cast<int>(kind) << ": " << folder.error();
    EXPECT_TRUE(paths::is_absolute(paths::PathStyle::windows, *folder)) << *folder;
    EXPECT_FALSE(folder->ends_with('\\')) << *folder;
  }
}

TEST(KnownFolders, FoldersMatchTheEnvironmentWindowsSetsUp) {
  const KnownFolders folders;
  EXPECT_EQ(folders.folder(UserFolder::home).value(), environment_folder(L"USERPROFILE"));
  EXPECT_EQ(folders.folder(UserFolder::data).value(), environment_folder(L"APPDATA"));
  EXPECT_EQ(folders.folder(UserFolder::local_data).value(), environment_folder(L"LOCALAPPDATA"));
  EXPECT_EQ(folders.folder(UserFolder::config), folders.folder(UserFolder::data));
  EXPECT_EQ(folders.folder(UserFolder::cache), folders.folder(UserFolder::local_data));
  std::string temp = testing::utf8(std::filesystem::temp_directory_path());
  if (temp.ends_with('\\')) {
    temp.pop_back();
  }
  EXPECT_EQ(folders.folder(UserFolder::temp).value(), temp);

  wchar_t program[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, program, MAX_PATH), 0u);
  EXPECT_EQ(folders.folder(UserFolder::resource).value(), testing::utf8(std::filesystem::path{program}.parent_path()));
}

TEST(KnownFolders, FoldersWindowsDoesNotHaveAreErrors) {
  const KnownFolders folders;
  EXPECT_EQ(folders.folder(UserFolder::executable).error(), "Windows has no per-user executable folder");
  EXPECT_EQ(folders.folder(UserFolder::font).error(), "Windows has no per-user font folder");
  EXPECT_EQ(folders.folder(UserFolder::runtime).error(), "Windows has no runtime folder");
}

TEST(KnownFolders, AppFoldersJoinTheIdentifier) {
  const KnownFolders folders;
  const auto app_data =
      paths::resolve_base_directory("appLocalData", "", folders, "vud.izuvozudezir.ovazeru", paths::PathStyle::windows);
  ASSERT_TRUE(app_data.has_value()) << app_data.error();
  EXPECT_EQ(*app_data, environment_folder(L"LOCALAPPDATA") + "\\vud.izuvozudezir.ovazeru");
}

}  // namespace
}  // namespace corvel::shell::win32
