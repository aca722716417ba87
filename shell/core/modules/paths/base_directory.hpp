#pragma once
// The named folders a page may ask for (path|resolve_directory): the user's
// folders as the platform names them, and the application's own folders
// below them, named after the application identifier.
//
//   name           folder
//   appData        data/<identifier>
//   appLocalData   localData/<identifier>
//   appConfig      config/<identifier>
//   appCache       cache/<identifier>
//   appLog         the platform's state folder/<identifier>/logs
//   audio cache config data desktop document download executable font home
//   localData picture public resource runtime temp template video
//                  the user's folder of that kind (UserFolder)

#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "modules/paths/path_rules.hpp"

namespace corvel::shell::paths {

enum class UserFolder {
  audio,
  cache,
  config,
  data,
  desktop,
  document,
  download,
  executable,  // the user's folder for programs
  font,
  home,
  local_data,
  picture,
  public_share,
  resource,  // the folder this program runs from
  runtime,
  state,  // logs and other state that is worth keeping but not backing up
  temp,
  template_files,
  video,
};

// The platform's side: where each of the user's folders is (each backend
// has one, backend::Backend::user_folders).
class UserFolders {
 public:
  virtual ~UserFolders() = default;
  // An absolute path in the platform's own form, or why the platform has no
  // such folder for this user. The folder need not exist.
  virtual std::expected<std::string, std::string> folder(UserFolder kind) const = 0;
};

// Every name resolve_base_directory knows, in byte order.
std::span<const std::string_view> base_directory_names();

// The folder that `name` stands for, for the application `identifier`, with
// `relative` (may be empty) joined below it. `relative` must be relative and
// stay inside the folder. Errors are whole sentences for the page.
std::expected<std::string, std::string> resolve_base_directory(std::string_view name, std::string_view relative,
                                                               const UserFolders& folders, std::string_view identifier,
                                                               PathStyle style);

}  // namespace corvel::shell::paths
