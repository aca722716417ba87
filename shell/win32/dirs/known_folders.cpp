#include "win32/dirs/known_folders.hpp"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <string>

#include "corvel/text.hpp"

namespace corvel::shell::win32 {

namespace {

using paths::UserFolder;

struct CoTaskMemDeleter {
  void operator()(wchar_t* memory) const { CoTaskMemFree(memory); }
};
using CoTaskMemText = std::unique_ptr<wchar_t, CoTaskMemDeleter>;

static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::expected<std::string, std::string> to_utf8(std::wstring_view wide) {
  const std::u16string_view units{reinterpret_cast<const char16_t*>(wide.data()), wide.size()};
  auto utf8 = text::utf16_to_utf8(units);
  if (!utf8) {
    return std::unexpected(std::string{"the folder's name is not valid UTF-16"});
  }
  return std::move(*utf8);
}

std::expected<std::string, std::string> known_folder(REFKNOWNFOLDERID id, std::string_view name) {
  PWSTR raw = nullptr;
  // The folder need not exist yet: the caller may be about to create it.
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &raw);
  const CoTaskMemText path{raw};  // freed whether the call succeeded or not
  if (FAILED(result) || path == nullptr) {
    // A page reads this text: the folder it asked for, not the call and its code.
    return std::unexpected("Windows names no " + std::string{name} + " folder for this user");
  }
  return to_utf8(path.get());
}

std::expected<std::string, std::string> temp_folder() {
  wchar_t buffer[MAX_PATH + 2];
  const DWORD length = GetTempPathW(MAX_PATH + 2, buffer);
  if (length == 0 || length > MAX_PATH + 1) {
    return std::unexpected(std::string{"Windows names no temporary folder"});
  }
  std::wstring_view path{buffer, length};
  if (path.size() > 3 && path.back() == L'\\') {  // "C:\" keeps its backslash
    path.remove_suffix(1);
  }
  return to_utf8(path);
}

std::expected<std::string, std::string> program_folder() {
  // Long paths can exceed MAX_PATH; grow until the name fits.
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      return std::unexpected(std::string{"the program's own path is unknown"});
    }
    if (length < buffer.size()) {
      buffer.resize(length);
      break;
    }
    if (buffer.size() >= 32768) {
      return std::unexpected(std::string{"the program's path is too long"});
    }
    buffer.resize(buffer.size() * 2);
  }
  const std::size_t last_separator = buffer.find_last_of(L"\\/");
  if (last_separator == std::wstring::npos) {
    return std::unexpected(std::string{"the program's path has no folder"});
  }
  // "C:\program.exe" lies in "C:\".
  buffer.resize(last_separator == 2 ? 3 : last_separator);
  return to_utf8(buffer);
}

std::expected<std::string, std::string> not_on_windows(std::string_view name) {
  return std::unexpected("Windows has no " + std::string{name} + " folder");
}

}  // namespace

std::expected<std::string, std::string> KnownFolders::folder(UserFolder kind) const {
  switch (kind) {
    case UserFolder::home:
      return known_folder(FOLDERID_Profile, "Profile");
    case UserFolder::data:
    case UserFolder::config:
      return known_folder(FOLDERID_RoamingAppData, "RoamingAppData");
    case UserFolder::local_data:
    case UserFolder::cache:
    case UserFolder::state:
      return known_folder(FOLDERID_LocalAppData, "LocalAppData");
    case UserFolder::desktop:
      return known_folder(FOLDERID_Desktop, "Desktop");
    case UserFolder::document:
      return known_folder(FOLDERID_Documents, "Documents");
    case UserFolder::download:
      return known_folder(FOLDERID_Downloads, "Downloads");
    case UserFolder::picture:
      return known_folder(FOLDERID_Pictures, "Pictures");
    case UserFolder::audio:
      return known_folder(FOLDERID_Music, "Music");
    case UserFolder::video:
      return known_folder(FOLDERID_Videos, "Videos");
    case UserFolder::template_files:
      return known_folder(FOLDERID_Templates, "Templates");
    case UserFolder::public_share:
      return known_folder(FOLDERID_Public, "Public");
    case UserFolder::temp:
      return temp_folder();
    case UserFolder::resource:
      return program_folder();
    case UserFolder::executable:
      return not_on_windows("per-user executable");
    case UserFolder::font:
      return not_on_windows("per-user font");
    case UserFolder::runtime:
      return not_on_windows("runtime");
  }
  return std::unexpected(std::string{"unknown folder"});
}

}  // namespace corvel::shell::win32
