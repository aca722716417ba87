// The access check run for every page-bridge request. It reads only the
// allowed and denied tables and allocates nothing for ordinary grant counts.

#include <algorithm>

#include "corvel/shell/access.hpp"
#include "corvel/url_pattern.hpp"

namespace corvel::shell {
namespace {

bool any_matches(const std::vector<LabelGlob>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [label](const LabelGlob& glob) { return glob.matches(label); });
}

bool context_matches(const GrantContext& context, const RequestOrigin& origin) {
  if (const auto* remote = std::get_if<RemotePattern>(&context)) {
    const Url* url = origin.remote_url();
    return url != nullptr && remote->pattern->test(*url);
  }
  return origin.is_local();
}

}  // namespace

void GrantList::push_back(const CommandGrant* grant) {
  if (size_ < inline_capacity) {
    inline_[size_++] = grant;
    return;
  }
  if (size_ == inline_capacity) overflow_.assign(inline_.begin(), inline_.end());
  overflow_.push_back(grant);
  ++size_;
}

std::span<const CommandGrant* const> GrantList::items() const {
  if (size_ <= inline_capacity) return {inline_.data(), size_};
  return overflow_;
}

std::optional<GrantList> AccessAuthority::check_command_access(std::string_view key, std::string_view window_label,
                                                               std::string_view webview_label,
                                                               const RequestOrigin& origin) const {
  if (key == channel_fetch_command_key) return GrantList{};
  if (denied_.contains(key)) return std::nullopt;
  const auto entry = allowed_.find(key);
  if (entry == allowed_.end()) return std::nullopt;

  GrantList granted;
  for (const CommandGrant& grant : entry->second) {
    // Labels first: they are cheaper to test than a URL pattern.
    const bool labels_match =
        any_matches(grant.webview_patterns, webview_label) || any_matches(grant.window_patterns, window_label);
    if (labels_match && context_matches(grant.context, origin)) granted.push_back(&grant);
  }
  if (granted.empty()) return std::nullopt;
  return granted;
}

}  // namespace corvel::shell
