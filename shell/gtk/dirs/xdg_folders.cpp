#include "gtk/dirs/xdg_folders.hpp"

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace corvel::shell::gtk {

namespace {

using paths::UserFolder;

// user-dirs.dirs is a few hundred bytes; anything much larger is not one.
constexpr std::size_t max_user_dirs_bytes = 64 * 1024;

std::optional<std::string> read_small_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  std::string text(max_user_dirs_bytes, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  return text;
}

// The value of `key` in user-dirs.dirs: lines KEY="$HOME/Name" or
// KEY="/absolute/path", shell-quoted; the last line for a key wins.
std::optional<std::string> user_dirs_entry(std::string_view text, std::string_view key, std::string_view home) {
  std::optional<std::string> found;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = skip_blanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    if (!line.starts_with(key)) {
      continue;
    }
    line = skip_blanks(line.substr(key.size()));
    if (!line.starts_with('=')) {
      continue;
    }
    line = skip_blanks(line.substr(1));
    if (!line.starts_with('"')) {
      continue;
    }
    line.remove_prefix(1);

    std::string value;
    bool closed = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) {
      continue;
    }
    if (value == "$HOME" || value.starts_with("$HOME/")) {
      found = std::string{home} + value.substr(5);
    } else if (value.starts_with('/')) {
      found = std::move(value);
    }
  }
  if (found) {
    while (found->size() > 1 && found->back() == '/') {
      found->pop_back();
    }
  }
  return found;
}

}  // namespace

XdgEnvironment XdgEnvironment::of_this_process() {
  XdgEnvironment environment;
  constexpr std::array names{"HOME",          "TMPDIR",          "XDG_BIN_HOME",  "XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                             "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "XDG_STATE_HOME"};
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) {
      environment.variables.emplace(name, value);
    }
  }

  std::vector<char> buffer(16 * 1024);
  passwd entry{};
  passwd* result = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr) {
    environment.account_home = result->pw_dir;
  }

  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    environment.program_folder = program.parent_path().string();
  }
  return environment;
}

std::optional<std::string> XdgFolders::absolute_variable(std::string_view name) const {
  const auto found = environment_.variables.find(name);
  if (found == environment_.variables.end() || !found->second.starts_with('/')) {
    return std::nullopt;
  }
  return found->second;
}

std::expected<std::string, std::string> XdgFolders::home() const {
  if (auto home = absolute_variable("HOME")) {
    return *home;
  }
  if (environment_.account_home && environment_.account_home->starts_with('/')) {
    return *environment_.account_home;
  }
  return std::unexpected(std::string{"the home folder is unknown (HOME is not set)"});
}

std::expected<std::string, std::string> XdgFolders::base_folder(std::string_view variable,
                                                                std::string_view fallback) const {
  if (auto value = absolute_variable(variable)) {
    return *value;
  }
  auto folder = home();
  if (folder) {
    *folder += "/" + std::string{fallback};
  }
  return folder;
}

std::expected<std::string, std::string> XdgFolders::user_dir(std::string_view key) const {
  const auto home_folder = home();
  if (!home_folder) {
    return home_folder;
  }
  const auto config = base_folder("XDG_CONFIG_HOME", ".config");
  const std::string file = *config + "/user-dirs.dirs";
  if (const auto text = read_small_file(file)) {
    if (auto entry = user_dirs_entry(*text, key, *home_folder)) {
      return *entry;
    }
  }
  if (key == "XDG_DESKTOP_DIR") {
    return *home_folder + "/Desktop";
  }
  return std::unexpected(std::string{key} + " is not set in " + file);
}

std::expected<std::string, std::string> XdgFolders::folder(UserFolder kind) const {
  switch (kind) {
    case UserFolder::home:
      return home();
    case UserFolder::data:
    case UserFolder::local_data:
      return base_folder("XDG_DATA_HOME", ".local/share");
    case UserFolder::config:
      return base_folder("XDG_CONFIG_HOME", ".config");
    case UserFolder::cache:
      return base_folder("XDG_CACHE_HOME", ".cache");
    case UserFolder::state:
      return base_folder("XDG_STATE_HOME", ".local/state");
    case UserFolder::executable:
      return base_folder("XDG_BIN_HOME", ".local/bin");
    case UserFolder::font: {
      auto data = base_folder("XDG_DATA_HOME", ".local/share");
      if (data) {
        *data += "/fonts";
      }
      return data;
    }
    case UserFolder::runtime:
      if (auto runtime = absolute_variable("XDG_RUNTIME_DIR")) {
        return *runtime;
      }
      return std::unexpected(std::string{"XDG_RUNTIME_DIR is not set"});
    case UserFolder::temp:
      return absolute_variable("TMPDIR").value_or("/tmp");
    case UserFolder::resource:
      if (environment_.program_folder.starts_with('/')) {
        return environment_.program_folder;
      }
      return std::unexpected(std::string{"the program's folder is unknown"});
    case UserFolder::desktop:
      return user_dir("XDG_DESKTOP_DIR");
    case UserFolder::document:
      return user_dir("XDG_DOCUMENTS_DIR");
    case UserFolder::download:
      return user_dir("XDG_DOWNLOAD_DIR");
    case UserFolder::picture:
      return user_dir("XDG_PICTURES_DIR");
    case UserFolder::audio:
      return user_dir("XDG_MUSIC_DIR");
    case UserFolder::video:
      return user_dir("XDG_VIDEOS_DIR");
    case UserFolder::template_files:
      return user_dir("XDG_TEMPLATES_DIR");
    case UserFolder::public_share:
      return user_dir("XDG_PUBLICSHARE_DIR");
  }
  return std::unexpected(std::string{"unknown folder"});
}

}  // namespace corvel::shell::gtk
