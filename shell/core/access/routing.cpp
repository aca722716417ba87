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

// "Command " + subject + verdict, in one allocation.
std::string command_message(std::string_view subject, std::string_view verdict) {
  constexpr std::string_view lead = "Command ";
  std::string message;
  message.reserve(lead.size() + subject.size() + verdict.size());
  message.append(lead).append(subject).append(verdict);
  return message;
}

}  // namespace

std::string command_not_found(std::string_view name) { return command_message(name, " not found"); }

Route route_request(const AccessAuthority& authority, const CommandRequest& request,
                    std::span<const std::string_view> served_modules) {
  std::optional<GrantList> grants =
      authority.check_command_access(request.key, request.window_label, request.webview_label, request.origin);
  const bool module_request = request.key.starts_with(module_prefix);
  if (!module_request && request.origin.is_local() && !authority.owns_command_acl()) return HandToApplication{};

  if (grants) {
    if (!module_request) return HandToApplication{};
    const ModuleCommand target = split_module_key(request.key);
    if (!is_served(target.module, served_modules)) return RejectRequest{command_not_found(target.command)};
    return DispatchToModule{target.module, target.command, std::move(*grants)};
  }

  return RejectRequest{command_message(request.key, " not allowed by ACL")};
}

}  // namespace corvel::shell
