#pragma once
// The user's folders on Windows: the shell's known folders, the temporary
// folder and the program's own folder.
//
//   home        FOLDERID_Profile
//   data        FOLDERID_RoamingAppData   (config too)
//   localData   FOLDERID_LocalAppData     (cache and state too)
//   desktop, document, download, picture, audio, video, template, public:
//               FOLDERID_Desktop, _Documents, _Downloads, _Pictures, _Music,
//               _Videos, _Templates, _Public
//   temp        GetTempPathW, without its trailing backslash
//   resource    the folder of the running executable
//   executable, font, runtime: Windows has no such per-user folder.

#include "modules/paths/base_directory.hpp"

namespace corvel::shell::win32 {

class KnownFolders final : public paths::UserFolders {
 public:
  std::expected<std::string, std::string> folder(paths::UserFolder kind) const override;
};

}  // namespace corvel::shell::win32
