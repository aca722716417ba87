// The XDG folders over fixture environments and a fixture user-dirs.dirs.

#include <gtest/gtest.h>

#include "gtk/dirs/xdg_folders.hpp"
#include "support/test_files.hpp"

namespace corvel::shell::gtk {
namespace {

using paths::UserFolder;

// Pairs a folder kind with its outcome written as one string, so folders and errors compare in a
// single EXPECT_EQ.
struct Expectation {
  UserFolder kind;
  std::string expected;  // a folder, or "error: " and the error text
};

// Turns each answer into the folder, or "error: " followed by the error text, and names a failing
// row by the enum's integer value.
void expect_folders(const XdgFolders& folders, std::span<const Expectation> expectations) {
  for (const auto& [kind, expected] : expectations) {
    const auto folder = folders.folder(kind);
    const std::string actual = folder ? *folder : "error: " + folder.error();
    EXPECT_EQ(actual, expected) << static_cast<int>(kind);
  }
}

// With only HOME and a program folder, the data-like folders derive from HOME, temp falls back to
// /tmp, resource is the program folder and runtime has no fallback; desktop has a default under
// HOME while download has none, and its error names user-dirs.dirs under the default config
// folder.
TEST(XdgFolders, DefaultsFollowTheHomeFolder) {
  XdgEnvironment environment;
  environment.variables = {{"HOME", "/home/ann"}};
  environment.program_folder = "/opt/corvel";
  const XdgFolders folders{environment};  // no user-dirs.dirs under /home/ann
  const Expectation expectations[] = {
      {UserFolder::home, "/home/ann"},
      {UserFolder::data, "/home/ann/.local/share"},
      {UserFolder::local_data, "/home/ann/.local/share"},
      {UserFolder::config, "/home/ann/.config"},
      {UserFolder::cache, "/home/ann/.cache"},
      {UserFolder::state, "/home/ann/.local/state"},
      {UserFolder::executable, "/home/ann/.local/bin"},
      {UserFolder::font, "/home/ann/.local/share/fonts"},
      {UserFolder::temp, "/tmp"},
      {UserFolder::resource, "/opt/corvel"},
      {UserFolder::runtime, "error: XDG_RUNTIME_DIR is not set"},
      {UserFolder::desktop, "/home/ann/Desktop"},
      {UserFolder::download, "error: XDG_DOWNLOAD_DIR is not set in /home/ann/.config/user-dirs.dirs"},
  };
  expect_folders(folders, expectations);
}

// Absolute variables replace the defaults, and font follows the data folder; a relative or empty
// value counts as unset, and TMPDIR sets temp.
TEST(XdgFolders, VariablesWinWhenAbsolute) {
  XdgEnvironment environment;
  environment.variables = {
      {"HOME", "/home/ann"},
      {"XDG_DATA_HOME", "/data"},
      {"XDG_CONFIG_HOME", "relative/config"},
      {"XDG_CACHE_HOME", ""},
      {"XDG_STATE_HOME", "/state"},
      {"XDG_BIN_HOME", "/bin2"},
      {"XDG_RUNTIME_DIR", "/run/user/1000"},
      {"TMPDIR", "/var/tmp"},
  };
  const XdgFolders folders{environment};
  const Expectation expectations[] = {
      {UserFolder::data, "/data"},
      {UserFolder::font, "/data/fonts"},
      {UserFolder::config, "/home/ann/.config"},  // relative: ignored
      {UserFolder::cache, "/home/ann/.cache"},    // empty: ignored
      {UserFolder::state, "/state"},
      {UserFolder::executable, "/bin2"},
      {UserFolder::runtime, "/run/user/1000"},
      {UserFolder::temp, "/var/tmp"},
  };
  expect_folders(folders, expectations);
}

// With no HOME variable, the cache folder derives from the account home given in the environment.
TEST(XdgFolders, HomeComesFromTheAccountWhenHomeIsUnset) {
  // Each environment (variables, account home, program folder) is made in
  // place: GCC 12 takes a copy of one with an optional string for a read of
  // an uninitialized string.
  expect_folders(XdgFolders{XdgEnvironment{{}, "/home/from-passwd", {}}},
                 std::array{Expectation{UserFolder::cache, "/home/from-passwd/.cache"}});
  // A relative HOME is treated as unset; with no account home either, home and data fail with one
  // text, while temp still answers /tmp.
  expect_folders(XdgFolders{XdgEnvironment{{{"HOME", "not/absolute"}}, {}, {}}},
                 std::array{Expectation{UserFolder::home, "error: the home folder is unknown (HOME is not set)"},
                            Expectation{UserFolder::data, "error: the home folder is unknown (HOME is not set)"},
                            Expectation{UserFolder::temp, "/tmp"}});
}

// HOME and XDG_CONFIG_HOME both point into a scratch folder, so the user-dirs.dirs written under
// conf is the one read.
TEST(XdgFolders, UserDirsFileNamesTheUsersFolders) {
  const testing::ScratchFolder scratch;
  const std::string home = testing::utf8(scratch.path());
  std::filesystem::create_directories(scratch.path() / "conf");
  // The lines exercise the parser: $HOME is replaced by the home folder, a later duplicate key
  // replaces an earlier one, a trailing slash is dropped, spaces before the key and around = are
  // allowed, \" inside quotes becomes a quote, and a value that is unquoted, relative,
  // unterminated or under a longer key name is not taken.
  testing::write_text(scratch.path() / "conf" / "user-dirs.dirs",
                      "# This file is written by xdg-user-dirs-update\n"
                      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                      "XDG_DOWNLOAD_DIR=\"$HOME/Later/\"\n"  // the last one counts; no trailing slash
                      "  XDG_DOCUMENTS_DIR = \"/srv/docs\"\n"
                      "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n"
                      "XDG_MUSIC_DIR=\"$HOME\"\n"
                      "XDG_VIDEOS_DIR=$HOME/Videos\n"            // not quoted: ignored
                      "XDG_TEMPLATES_DIR=\"Templates\"\n"        // relative: ignored
                      "XDG_PUBLICSHARE_DIRX=\"$HOME/Public\"\n"  // another key
                      "XDG_PUBLICSHARE_DIR=\"$HOME/Public");     // no closing quote
  XdgEnvironment environment;
  environment.variables = {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/conf"}};
  const XdgFolders folders{environment};
  // Errors for keys missing or refused in the file name this path.
  const std::string file = home + "/conf/user-dirs.dirs";
  const Expectation expectations[] = {
      {UserFolder::desktop, home + "/Schreibtisch"},
      {UserFolder::download, home + "/Later"},
      {UserFolder::document, "/srv/docs"},
      {UserFolder::picture, home + "/My \"Pics\""},
      {UserFolder::audio, home},
      {UserFolder::video, "error: XDG_VIDEOS_DIR is not set in " + file},
      {UserFolder::template_files, "error: XDG_TEMPLATES_DIR is not set in " + file},
      {UserFolder::public_share, "error: XDG_PUBLICSHARE_DIR is not set in " + file},
  };
  expect_folders(folders, expectations);

  // The file is read on every call.
  testing::write_text(scratch.path() / "conf" / "user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
  // The rewritten file is read on the next call: video now resolves, and desktop, gone from the
  // file, falls back to its default under HOME.
  EXPECT_EQ(folders.folder(UserFolder::video).value(), home + "/Filme");
  EXPECT_EQ(folders.folder(UserFolder::desktop).value(), home + "/Desktop");
}

TEST(XdgFolders, ThisProcessHasAbsoluteFolders) {
  // Reads the real process environment, so only absolute paths and an existing resource folder are
  // checked, not particular values.
  const XdgFolders folders{XdgEnvironment::of_this_process()};
  for (const auto kind : {UserFolder::home, UserFolder::data, UserFolder::temp, UserFolder::resource}) {
    const auto folder = folders.folder(kind);
    ASSERT_TRUE(folder.has_value()) << folder.error();
    EXPECT_TRUE(folder->starts_with('/')) << *folder;
  }
  EXPECT_TRUE(std::filesystem::is_directory(folders.folder(UserFolder::resource).value()));
}

}  // namespace
}  // namespace corvel::shell::gtk
