#include "modules/paths/base_directory.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace corvel::shell::paths {

namespace {

struct DirectoryRule {
  std::string_view name;
  UserFolder base;
  bool per_application;    // joined with the application identifier
  std::string_view below;  // then with this
};

// In byte order of the names.
constexpr std::array rules{
    DirectoryRule{"appCache", UserFolder::cache, true, ""},
    DirectoryRule{"appConfig", UserFolder::config, true, ""},
    DirectoryRule{"appData", UserFolder::data, true, ""},
    DirectoryRule{"appLocalData", UserFolder::local_data, true, ""},
    DirectoryRule{"appLog", UserFolder::state, true, "logs"},
    DirectoryRule{"audio", UserFolder::audio, false, ""},
    DirectoryRule{"cache", UserFolder::cache, false, ""},
    DirectoryRule{"config", UserFolder::config, false, ""},
    DirectoryRule{"data", UserFolder::data, false, ""},
    DirectoryRule{"desktop", UserFolder::desktop, false, ""},
    DirectoryRule{"document", UserFolder::document, false, ""},
    DirectoryRule{"download", UserFolder::download, false, ""},
    DirectoryRule{"executable", UserFolder::executable, false, ""},
    DirectoryRule{"font", UserFolder::font, false, ""},
    DirectoryRule{"home", UserFolder::home, false, ""},
    DirectoryRule{"localData", UserFolder::local_data, false, ""},
    DirectoryRule{"picture", UserFolder::picture, false, ""},
    DirectoryRule{"public", UserFolder::public_share, false, ""},
    DirectoryRule{"resource", UserFolder::resource, false, ""},
    DirectoryRule{"runtime", UserFolder::runtime, false, ""},
    DirectoryRule{"temp", UserFolder::temp, false, ""},
    DirectoryRule{"template", UserFolder::template_files, false, ""},
    DirectoryRule{"video", UserFolder::video, false, ""},
};

constexpr auto names = [] {
  std::array<std::string_view, rules.size()> result{};
  for (std::size_t i = 0; i < rules.size(); ++i) {
    result[i] = rules[i].name;
  }
  return result;
}();

static_assert(std::ranges::is_sorted(names));

bool has_drive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

std::string joined(PathStyle style, std::initializer_list<std::string_view> parts) {
  const std::vector<std::string> texts(parts.begin(), parts.end());
  return join(style, texts);
}

// The path without separators at its end, unless they are its root's.
void drop_trailing_separators(PathStyle style, std::string& path) {
  const auto is_separator = [style](char c) { return c == '/' || (style == PathStyle::windows && c == '\\'); };
  const std::size_t root_length = style == PathStyle::windows && has_drive(path) ? 3 : 1;
  while (path.size() > root_length && is_separator(path.back())) {
    path.pop_back();
  }
}

// Whether `path` is `folder` or lies below it; both normalized.
bool inside(PathStyle style, std::string_view path, std::string_view folder) {
  if (!path.starts_with(folder)) {
    return false;
  }
  if (path.size() == folder.size()) {
    return true;
  }
  const char separator = style == PathStyle::windows ? '\\' : '/';
  return folder.ends_with(separator) || path[folder.size()] == separator;
}

}  // namespace

std::span<const std::string_view> base_directory_names() { return names; }

std::expected<std::string, std::string> resolve_base_directory(std::string_view name, std::string_view relative,
                                                               const UserFolders& folders, std::string_view identifier,
                                                               PathStyle style) {
  const auto rule = std::ranges::find(rules, name, &DirectoryRule::name);
  if (rule == rules.end()) {
    std::string known;
    for (const auto known_name : names) {
      known += known.empty() ? "" : ", ";
      known += known_name;
    }
    return std::unexpected("unknown base directory \"" + std::string{name} + "\"; expected one of " + known);
  }
  if (relative.find('\0') != std::string_view::npos) {
    return std::unexpected(std::string{"invalid args: \"path\" contains a NUL character"});
  }
  if (is_absolute(style, relative) || (style == PathStyle::windows && has_drive(relative))) {
    return std::unexpected(std::string{"invalid args: \"path\" must be a relative path"});
  }

  auto base = folders.folder(rule->base);
  if (!base) {
    return std::unexpected("base directory \"" + std::string{name} + "\" is not available: " + base.error());
  }
  if (!is_absolute(style, *base)) {
    return std::unexpected("base directory \"" + std::string{name} + "\" is not available: \"" + *base +
                           "\" is not an absolute path");
  }
  std::string folder = normalize(style, *base);
  if (rule->per_application) {
    folder = joined(style, {folder, identifier, rule->below});
  }
  drop_trailing_separators(style, folder);
  if (relative.empty()) {
    return folder;
  }
  std::string result = joined(style, {folder, relative});
  if (!inside(style, result, folder)) {
    return std::unexpected(std::string{"invalid args: \"path\" leads outside the base directory"});
  }
  return result;
}

}  // namespace corvel::shell::paths
