// The named base folders over a fake platform, with both path rule sets.

#include <gtest/gtest.h>

#include <map>

#include "modules/paths/base_directory.hpp"

namespace corvel::shell::paths {
namespace {

// The app names put this identifier after the platform folder as one path component.
constexpr std::string_view identifier = "vud.izuvozudezir.ovazeru";

// Answers the stored path for a folder kind, or an error for a kind it does not hold; the refusal
// tests expect that error text inside their messages.
class FakeFolders final : public UserFolders {
 public:
  explicit FakeFolders(std::map<UserFolder, std::string> folders) : folders_(std::move(folders)) {}
  std::expected<std::string, std::string> folder(UserFolder kind) const override {
    const auto found = folders_.find(kind);
    if (found == folders_.end()) {
      return std::unexpected(std::string{"no such folder here"});
    }
    return found->second;
  }

 private:
  std::map<UserFolder, std::string> folders_;
};

// The config path has a trailing separator, which resolving drops. The picture path is relative,
// so asking for it must be refused.
const FakeFolders posix_folders{{
    {UserFolder::home, "/home/u"},
    {UserFolder::data, "/home/u/.local/share"},
    {UserFolder::local_data, "/home/u/.local/share"},
    {UserFolder::config, "/home/u/.config/"},  // a trailing separator goes
    {UserFolder::cache, "/home/u/.cache"},
    {UserFolder::state, "/home/u/.local/state"},
    {UserFolder::download, "/home/u/Downloads"},
    {UserFolder::temp, "/"},
    {UserFolder::picture, "relative/Pictures"},  // a broken platform answer
}};

// Holds no download, cache or config folders. Local data is written with forward slashes, and the
// resolved path comes out with backslashes.
const FakeFolders windows_folders{{
    {UserFolder::home, "C:\\Users\\u"},
    {UserFolder::data, "C:\\Users\\u\\AppData\\Roaming"},
    {UserFolder::local_data, "C:/Users/u/AppData/Local"},  // written with slashes
    {UserFolder::state, "C:\\Users\\u\\AppData\\Local"},
    {UserFolder::temp, "C:\\"},
}};

struct Case {
  PathStyle style;
  std::string_view name;
  std::string_view relative;
  std::string_view expected;
};

TEST(BaseDirectory, ResolvesNamesWithTheApplicationIdentifier) {
  // The app names append the identifier, and appLog adds logs under the state folder. A relative
  // path is normalised ("a/../b/./c/" becomes "b/c/" and keeps its trailing slash), and joining
  // "x" to temp "/" gives "/x", not "//x".
  const Case cases[] = {
      {PathStyle::posix, "home", "", "/home/u"},
      {PathStyle::posix, "download", "", "/home/u/Downloads"},
      {PathStyle::posix, "appData", "", "/home/u/.local/share/vud.izuvozudezir.ovazeru"},
      {PathStyle::posix, "appLocalData", "", "/home/u/.local/share/vud.izuvozudezir.ovazeru"},
      {PathStyle::posix, "appConfig", "", "/home/u/.config/vud.izuvozudezir.ovazeru"},
      {PathStyle::posix, "config", "", "/home/u/.config"},
      {PathStyle::posix, "appCache", "", "/home/u/.cache/vud.izuvozudezir.ovazeru"},
      {PathStyle::posix, "appLog", "", "/home/u/.local/state/vud.izuvozudezir.ovazeru/logs"},
      {PathStyle::posix, "temp", "", "/"},
      {PathStyle::posix, "appData", "db/x.json", "/home/u/.local/share/vud.izuvozudezir.ovazeru/db/x.json"},
      {PathStyle::posix, "appData", "a/../b/./c/", "/home/u/.local/share/vud.izuvozudezir.ovazeru/b/c/"},
      {PathStyle::posix, "temp", "x", "/x"},
      {PathStyle::windows, "home", "", "C:\\Users\\u"},
      {PathStyle::windows, "appData", "", "C:\\Users\\u\\AppData\\Roaming\\vud.izuvozudezir.ovazeru"},
      {PathStyle::windows, "appLocalData", "", "C:\\Users\\u\\AppData\\Local\\vud.izuvozudezir.ovazeru"},
      {PathStyle::windows, "appLog", "", "C:\\Users\\u\\AppData\\Local\\vud.izuvozudezir.ovazeru\\logs"},
      {PathStyle::windows, "temp", "", "C:\\"},
      {PathStyle::windows, "appData", "db/x.json",
       "C:\\Users\\u\\AppData\\Roaming\\vud.izuvozudezir.ovazeru\\db\\x.json"},
  };
  for (const auto& [style, name, relative, expected] : cases) {
    // Each style is paired with its own fake platform's folders.
    const auto& folders = style == PathStyle::posix ? posix_folders : windows_folders;
    const auto folder = resolve_base_directory(name, relative, folders, identifier, style);
    ASSERT_TRUE(folder.has_value()) << name << " " << relative << ": " << folder.error();
    EXPECT_EQ(*folder, expected) << name << " " << relative;
  }
}

TEST(BaseDirectory, RefusesWithAClearText) {
  // Names are case-sensitive, and the unknown-name message lists every name in sorted order.
  // "a/../../vud.izuvozudezir.ovazeru2" is refused even though its text begins with the base
  // folder's, so containment is judged on the normalised path and not on a string prefix. On
  // Windows, "C:x" and "\\x" are not relative, because each names a drive or a root.
  const Case cases[] = {
      {PathStyle::posix, "AppData", "",
       "unknown base directory \"AppData\"; expected one of appCache, appConfig, "
       "appData, appLocalData, appLog, audio, cache, config, data, desktop, "
       "document, download, executable, font, home, localData, picture, public, "
       "resource, runtime, temp, template, video"},
      {PathStyle::posix, "video", "", "base directory \"video\" is not available: no such folder here"},
      {PathStyle::posix, "picture", "",
       "base directory \"picture\" is not available: \"relative/Pictures\" is not an absolute path"},
      {PathStyle::posix, "appData", "/etc/passwd", "invalid args: \"path\" must be a relative path"},
      {PathStyle::posix, "appData", "../x", "invalid args: \"path\" leads outside the base directory"},
      {PathStyle::posix, "appData", "a/../../vud.izuvozudezir.ovazeru2",
       "invalid args: \"path\" leads outside the base directory"},
      {PathStyle::posix, "appData", std::string_view{"a\0b", 3}, "invalid args: \"path\" contains a NUL character"},
      {PathStyle::windows, "appData", "C:x", "invalid args: \"path\" must be a relative path"},
      {PathStyle::windows, "appData", "\\x", "invalid args: \"path\" must be a relative path"},
      {PathStyle::windows, "appData", "a\\..\\..", "invalid args: \"path\" leads outside the base directory"},
  };
  for (const auto& [style, name, relative, expected] : cases) {
    const auto& folders = style == PathStyle::posix ? posix_folders : windows_folders;
    const auto folder = resolve_base_directory(name, relative, folders, identifier, style);
    // When a value comes back anyway, it is printed so the unexpected path shows in the failure.
    ASSERT_FALSE(folder.has_value()) << name << " " << relative << ": " << *folder;
    EXPECT_EQ(folder.error(), expected) << name << " " << relative;
  }
}

}  // namespace
}  // namespace corvel::shell::paths
