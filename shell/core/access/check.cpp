// The access check run for every page-bridge request. It reads only the
// allowed and denied tables and allocates nothing for ordinary grant counts.

#include <algorithm>

#include "corvel/shell/access.hpp"
#include "corvel/url_pattern.hpp"

namespace corvel::shell {
namespace {

bool any_matches(const std::vector<LabelPattern>& patterns, std::string_view label) {
  return std::ranges::any_of(patterns, [label](const LabelPattern& pattern) { return pattern.matches(label); });
}

// Tests are ordered by cost: the kind of context, then the labels, and only
// then the URL pattern.
bool grant_applies(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label,
                   const RequestOrigin& origin) {
  const Url* page_url = origin.remote_url();
  if (grant.is_local() != (page_url == nullptr)) return false;
  if (!any_matches(grant.webview_patterns, webview_label) && !any_matches(grant.window_patterns, window_label)) {
    return false;
  }
  return page_url == nullptr || std::get<RemotePattern>(grant.context).accepts(*page_url);
}

}  // namespace

bool RemotePattern::accepts(const Url& page_url) const {
  if (exact_hostname && page_url.hostname() != *exact_hostname) return false;
  return pattern->test(page_url);
}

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

std::vector<const ResolvedScope*> CommandGrants::scopes() const {
  std::vector<const ResolvedScope*> found;
  for (const CommandGrant* grant : items()) {
    if (!grant->scope_id) continue;
    // Every scope id the authority hands out names one of its scopes.
    found.push_back(&authority_->command_scopes().at(*grant->scope_id));
  }
  return found;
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
    if (grant_applies(grant, window_label, webview_label, origin)) granted.push_back(&grant);
  }
  if (granted.empty()) return std::nullopt;
  return granted;
}

}  // namespace corvel::shell
