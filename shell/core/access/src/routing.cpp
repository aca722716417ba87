// What the page bridge does with a request once it has been checked.

#include <algorithm>

#include "corvel/shell/access.hpp"

namespace corvel::shell {
namespace {

constexpr std::string_view module_prefix = "plugin:";

struct ModuleCommand {
  std::string_view module;
  std::string_view command;
};

// "plugin:<module>|<command>[|...]": the module runs to the first "|", the
// command from there to the next "|" or the end.
ModuleCommand split_module_key(std::string_view key) {
  key.remove_prefix(module_prefix.size());
  const auto bar = key.find('|');
  if (bar == std::string_view::npos) return {key, {}};
  const std::string_view rest = key.substr(bar + 1);
  return {key.substr(0, bar), rest.substr(0, rest.find('|'))};
}

bool is_served(std::string_view module, std::span<const std::string_view> served_modules) {
  return module == bridge_module_name || std::ranges::find(served_modules, module) != served_modules.end();
}

}  // namespace

std::string command_not_found(std::string_view name) {
  std::string message = "Command ";
  message.append(name).append(" not found");
  return message;
}

Route route_request(const AccessAuthority& authority, const CommandRequest& request,
                    std::span<const std::string_view> served_modules) {
  std::optional<GrantList> grants = authority.check_command_access(request.key, request.window_label,
                                                                   request.webview_label, request.origin);
  const bool module_request = request.key.starts_with(module_prefix);
  if (!module_request && request.origin.is_local() && !authority.owns_command_acl()) return HandToApplication{};

  if (grants) {
    if (!module_request) return HandToApplication{};
    const ModuleCommand target = split_module_key(request.key);
    if (!is_served(target.module, served_modules)) return RejectRequest{command_not_found(target.command)};
    return DispatchToModule{target.module, target.command, std::move(*grants)};
  }

  std::string message = "Command ";
  message.append(request.key).append(" not allowed by ACL");
  return RejectRequest{std::move(message)};
}

}  // namespace corvel::shell
