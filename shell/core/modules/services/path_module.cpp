// The path module: the application's and the user's folders, and path text
// rules of the running system (path_rules.hpp). Every command answers a
// string, apart from is_absolute (a boolean).

#include <array>

#include "corvel/expected.hpp"
#include "modules/paths/base_directory.hpp"
#include "modules/paths/path_rules.hpp"
#include "modules/services/args.hpp"
#include "modules/services/module_services.hpp"
#include "modules/tables.hpp"

namespace corvel::shell::services {

namespace {

using modules::CallScope;
using modules::Command;

// A command of one "path" argument: `rule` turns it into the answer.
template <auto rule>
CommandResult one_path(const Json& args, const CallScope& scope) {
  // A failed read of "path" is answered with its error before `rule` runs, so every rule only ever
  // sees text.
  const auto path = string_arg(args, "path");
  if (!path) {
    return std::unexpected(path.error());
  }
  // `rule` is a captureless lambda given as a template argument, so each command is its own
  // function; its string or boolean result becomes the JSON answer.
  return rule(scope.services->path_style, *path);
}

// A command of a "paths" list.
template <auto rule>
CommandResult path_list(const Json& args, const CallScope& scope) {
  // The whole "paths" list has to read successfully, or the command answers that read's error.
  const auto parts = string_list_arg(args, "paths");
  if (!parts) {
    return std::unexpected(parts.error());
  }
  // These rules take all of the services rather than just the path style, because resolve also
  // needs the current directory.
  return rule(*scope.services, *parts);
}

CommandResult resolve_directory(const Json& args, const CallScope& scope) {
  const auto directory = string_arg(args, "directory");
  const auto relative = optional_string_arg(args, "path");
  // Both arguments are read before either is checked, and a failure from either one becomes the
  // answer.
  if (auto failed = first_failure(directory, relative)) {
    return *failed;
  }
  // When "path" is absent, empty text is passed as the relative part.
  return paths::resolve_base_directory(*directory, relative->value_or(""), scope.services->folders,
                                       scope.services->app_identifier, scope.services->path_style);
}

CommandResult basename(const Json& args, const CallScope& scope) {
  const auto path = string_arg(args, "path");
  const auto suffix = optional_string_arg(args, "ext");
  if (auto failed = first_failure(path, suffix)) {
    return *failed;
  }
  // When "ext" is absent, an empty suffix is passed.
  return paths::basename(scope.services->path_style, *path, suffix->value_or(""));
}

constexpr std::array commands{
    Command{"resolve_directory", resolve_directory},
    Command{"resolve", path_list<[](const ModuleServices& services, const std::vector<std::string>& parts) {
              // resolve starts from the directory read once when the shell services were made, so
              // relative parts are taken from the process's current folder.
              return paths::resolve(services.path_style, parts, services.current_directory);
            }>},
    Command{"join", path_list<[](const ModuleServices& services, const std::vector<std::string>& parts) {
              // Unlike resolve, join is given no starting directory.
              return paths::join(services.path_style, parts);
            }>},
    Command{"normalize",
            one_path<[](paths::PathStyle style, std::string_view path) { return paths::normalize(style, path); }>},
    Command{"dirname",
            one_path<[](paths::PathStyle style, std::string_view path) { return paths::dirname(style, path); }>},
    Command{"extname",
            one_path<[](paths::PathStyle style, std::string_view path) { return paths::extname(style, path); }>},
    Command{"basename", basename},
    Command{"is_absolute",
            one_path<[](paths::PathStyle style, std::string_view path) { return paths::is_absolute(style, path); }>},
};

}  // namespace

// The span points into the static table, so it stays valid for the life of the program.
std::span<const modules::Command> path_commands() { return commands; }

}  // namespace corvel::shell::services
