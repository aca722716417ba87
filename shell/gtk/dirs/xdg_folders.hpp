#pragma once
// The user's folders on Linux, by the XDG Base Directory rules and the
// xdg-user-dirs file (user-dirs.dirs), so that they agree with what the
// desktop's own programs use.
//
//   home        $HOME, else the account's home folder
//   data        $XDG_DATA_HOME    or ~/.local/share   (localData too)
//   config      $XDG_CONFIG_HOME  or ~/.config
//   cache       $XDG_CACHE_HOME   or ~/.cache
//   state       $XDG_STATE_HOME   or ~/.local/state
//   executable  $XDG_BIN_HOME     or ~/.local/bin
//   font        <data>/fonts
//   runtime     $XDG_RUNTIME_DIR  (not available when unset)
//   temp        $TMPDIR           or /tmp
//   resource    the folder of the running program
//   desktop, document, download, picture, audio, video, template, public:
//               XDG_DESKTOP_DIR, XDG_DOCUMENTS_DIR, XDG_DOWNLOAD_DIR,
//               XDG_PICTURES_DIR, XDG_MUSIC_DIR, XDG_VIDEOS_DIR,
//               XDG_TEMPLATES_DIR, XDG_PUBLICSHARE_DIR of
//               <config>/user-dirs.dirs; a missing desktop entry means
//               ~/Desktop, any other missing entry means no such folder.
// A variable that is empty or not an absolute path counts as unset.

#include <map>
#include <optional>
#include <string>

#include "modules/paths/base_directory.hpp"

namespace corvel::shell::gtk {

// What the rules read from the process, as plain values.
struct XdgEnvironment {
  std::map<std::string, std::string, std::less<>> variables;  // HOME, TMPDIR, XDG_*
  std::optional<std::string> account_home;                    // from the password database
  std::string program_folder;                                 // where the running executable lies

  // This process's values, read once.
  static XdgEnvironment of_this_process();
};

class XdgFolders final : public paths::UserFolders {
 public:
  explicit XdgFolders(XdgEnvironment environment) : environment_(std::move(environment)) {}

  // user-dirs.dirs is read on every call: the user may move a folder while
  // the program runs.
  std::expected<std::string, std::string> folder(paths::UserFolder kind) const override;

 private:
  std::expected<std::string, std::string> home() const;
  std::optional<std::string> absolute_variable(std::string_view name) const;
  std::expected<std::string, std::string> base_folder(std::string_view variable, std::string_view fallback) const;
  std::expected<std::string, std::string> user_dir(std::string_view key) const;

  XdgEnvironment environment_;
};

}  // namespace corvel::shell::gtk
