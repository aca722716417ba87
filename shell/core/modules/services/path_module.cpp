// The path module: the application's and the user's folders, and path text
// rules of the running system (path_rules.hpp). Every command answers a
// string, apart from is_absolute (a boolean).

#include <array>

#include "modules/path/base_directory.hpp"
#include "modules/path/path_rules.hpp"
#include "modules/services/args.hpp"

namespace corvel::shell::services {

namespace {

// A command of one "path" argument: `rule` turns it into the answer.
template <auto rule>
CommandResult one_path(const Json& args, const ModuleServices& services) {
  const auto path = string_arg(args, "path");
  if (!path) {
    return std::unexpected(path.error());
  }
  return rule(services.path_style, *path);
}

// A command of a "paths" list.
template <auto rule>
CommandResult path_list(const Json& args, const ModuleServices& services) {
  const auto parts = string_list_arg(args, "paths");
  if (!parts) {
    return std::unexpected(parts.error());
  }
  return rule(services, *parts);
}

CommandResult resolve_directory(const Json& args, const ModuleServices& services) {
  const auto directory = string_arg(args, "directory");
  if (!directory) {
    return std::unexpected(directory.error());
  }
  const auto relative = optional_string_arg(args, "path");
  if (!relative) {
    return std::unexpected(relative.error());
  }
  return paths::resolve_base_directory(*directory, relative->value_or(""), services.folders,
                                       services.app_identifier, services.path_style);
}

CommandResult basename(const Json& args, const ModuleServices& services) {
  const auto path = string_arg(args, "path");
  const auto suffix = optional_string_arg(args, "ext");
  if (!path || !suffix) {
    return std::unexpected(!path ? path.error() : suffix.error());
  }
  return paths::basename(services.path_style, *path, suffix->value_or(""));
}

constexpr std::array commands{
    ServiceCommand{"resolve_directory", resolve_directory},
    ServiceCommand{"resolve", path_list<[](const ModuleServices& services, const std::vector<std::string>& parts) {
                     return paths::resolve(services.path_style, parts, services.current_directory);
                   }>},
    ServiceCommand{"join", path_list<[](const ModuleServices& services, const std::vector<std::string>& parts) {
                     return paths::join(services.path_style, parts);
                   }>},
    ServiceCommand{"normalize", one_path<[](paths::PathStyle style, std::string_view path) {
                     return paths::normalize(style, path);
                   }>},
    ServiceCommand{"dirname", one_path<[](paths::PathStyle style, std::string_view path) {
                     return paths::dirname(style, path);
                   }>},
    ServiceCommand{"extname", one_path<[](paths::PathStyle style, std::string_view path) {
                     return paths::extname(style, path);
                   }>},
    ServiceCommand{"basename", basename},
    ServiceCommand{"is_absolute", one_path<[](paths::PathStyle style, std::string_view path) {
                     return paths::is_absolute(style, path);
                   }>},
};

}  // namespace

std::span<const ServiceCommand> path_commands() { return commands; }

}  // namespace corvel::shell::services
