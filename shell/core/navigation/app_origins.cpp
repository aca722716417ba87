#include "navigation/app_origins.hpp"

#include <algorithm>

namespace corvel::shell::navigation {

AppOrigins AppOrigins::of(const AccessAuthority& authority, OriginRules rules) {
  std::vector<RemotePattern> granted;
  for (const auto& [key, grants] : authority.allowed()) {
    for (const CommandGrant& grant : grants) {
      const auto* remote = std::get_if<RemotePattern>(&grant.context);
      // Every command of a declaration repeats its patterns: keep one of each.
      if (remote != nullptr &&
          std::ranges::none_of(granted, [&](const RemotePattern& known) { return known.source == remote->source; })) {
        granted.push_back(*remote);
      }
    }
  }
  return AppOrigins(std::move(rules), std::move(granted));
}

AppOrigins::AppOrigins(OriginRules rules, std::vector<RemotePattern> granted)
    : rules_(std::move(rules)), granted_(std::move(granted)) {}

bool AppOrigins::owns(const Url& url) const {
  if (classify_origin(url, rules_).is_local()) return true;
  return std::ranges::any_of(granted_, [&](const RemotePattern& remote) { return remote.accepts(url); });
}

}  // namespace corvel::shell::navigation
