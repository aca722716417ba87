#pragma once
// The page bridge's permission set: the catalogue of module manifests, the
// resolved allowed and denied tables, the access check run for every request
// and the routing decision that follows it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "corvel/glob.hpp"
#include "corvel/url.hpp"

namespace corvel {
class UrlPattern;
}

namespace corvel::shell {

// ---------------------------------------------------------------------------
// Catalogue

// A scope: allow and deny lists of JSON values (kept as JSON text).
struct ScopeLists {
  std::optional<std::vector<std::string>> allow;
  std::optional<std::vector<std::string>> deny;
};

enum class TargetPlatform : std::uint8_t { windows, linux, macos, android, ios };

// One named permission of a manifest.
struct PermissionRule {
  std::string identifier;
  std::optional<std::uint64_t> version;
  std::optional<std::string> description;
  std::vector<std::string> allowed_commands;
  std::vector<std::string> denied_commands;
  std::optional<ScopeLists> scope;
  std::optional<std::vector<TargetPlatform>> platforms;
};

// A named list of permission identifiers.
struct PermissionBundle {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;
};

struct ModuleManifest {
  std::optional<PermissionBundle> default_bundle;
  std::map<std::string, PermissionRule, std::less<>> rules;
  std::map<std::string, PermissionBundle, std::less<>> bundles;
  std::optional<std::string> global_scope_schema;  // JSON text
};

// Manifest key ("core", "core:window", "log", ...) to manifest.
using ManifestCatalogue = std::map<std::string, ModuleManifest, std::less<>>;

// The manifests of the shell's built-in modules, the umbrella manifest "core"
// and the "log" manifest.
ManifestCatalogue builtin_manifests();

// "core:window" -> "window", "log" -> "log".
std::string_view module_name_of(std::string_view manifest_key);

// ---------------------------------------------------------------------------
// Grant declarations and resolved grants

// What a program grants: permissions (qualified identifiers) to the web views
// whose window or own label matches a pattern, for local pages and for remote
// pages whose URL matches one of the URL patterns.
struct GrantDeclaration {
  std::vector<std::string> permissions;
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
  bool local_pages = true;
  std::vector<std::string> remote_urls;  // URL Pattern constructor strings
};

// A compiled remote pattern with the text it came from.
struct RemotePattern {
  std::shared_ptr<const UrlPattern> pattern;
  std::string source;
  // The one hostname the pattern accepts, when its hostname part is plain
  // text: pages on other hosts are passed over without running the matcher.
  std::optional<std::string> exact_hostname;

  bool accepts(const Url& page_url) const;
};

// A compiled label pattern (shell-style wildcards, see corvel/glob.hpp). A
// pattern without wildcards matches by plain comparison.
class LabelPattern {
 public:
  [[nodiscard]] static std::expected<LabelPattern, std::string> compile(std::string_view pattern);

  bool matches(std::string_view label) const { return literal_ ? label == glob_.source() : glob_.matches(label); }
  const std::string& source() const { return glob_.source(); }

 private:
  explicit LabelPattern(LabelGlob glob, bool literal) : glob_(std::move(glob)), literal_(literal) {}
  LabelGlob glob_;
  bool literal_;
};

// Local pages, or remote pages matched by a pattern.
struct LocalContext {};
using GrantContext = std::variant<LocalContext, RemotePattern>;

struct CommandGrant {
  GrantContext context;
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
  std::optional<std::uint64_t> scope_id;

  bool is_local() const { return std::holds_alternative<LocalContext>(context); }
};

struct ResolvedScope {
  std::vector<std::string> allow;  // JSON text
  std::vector<std::string> deny;
};

// Command key -> grants in the order they were appended.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

// ---------------------------------------------------------------------------
// Request origin

// Where a request came from: one of the application's own pages, or a remote
// page with its full URL.
class RequestOrigin {
 public:
  static RequestOrigin local() { return RequestOrigin{}; }
  static RequestOrigin remote(Url page_url) { return RequestOrigin{std::move(page_url)}; }

  bool is_local() const { return !url_.has_value(); }
  // The page URL of a remote request; null for a local one.
  const Url* remote_url() const { return url_ ? &*url_ : nullptr; }

 private:
  RequestOrigin() = default;
  explicit RequestOrigin(Url url) : url_(std::move(url)) {}
  std::optional<Url> url_;
};

// What makes a page local: the origins at which the running backend itself
// serves the shell's content, as the backend reports them (a name that merely
// resolves to this machine is no such origin, and each backend has its own
// form), and the frontend location (not set when the frontend is the shell's
// own asset set).
struct OriginRules {
  std::optional<Url> frontend_url;
  std::vector<Url> served_origins;
};

// Local when the page has the scheme, host and port of one of the served
// origins or of the frontend location; remote otherwise.
RequestOrigin classify_origin(Url page_url, const OriginRules& rules);

// ---------------------------------------------------------------------------
// The access check

// The grants of one key that apply to one request, in table order. Holds
// pointers into the authority's table; does not allocate for up to
// `inline_capacity` grants.
class GrantList {
 public:
  static constexpr std::size_t inline_capacity = 8;

  void push_back(const CommandGrant* grant);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const CommandGrant* const> items() const;
  const CommandGrant& operator[](std::size_t i) const { return *items()[i]; }

 private:
  std::array<const CommandGrant*, inline_capacity> inline_{};
  std::vector<const CommandGrant*> overflow_;
  std::size_t size_ = 0;
};

// The page bridge's own command for fetching a message's channel data. It
// needs no grant: the check passes it from every page.
inline constexpr std::string_view channel_fetch_command_key = "plugin:__bridge|fetch_channel_data";
inline constexpr std::string_view bridge_module_name = "__bridge";

class AccessAuthority {
 public:
  // Resolves the declarations against the catalogue: bundles expand
  // recursively, each allowed (denied) command gets one grant per context of
  // each declaration, in order. Fails on an unknown or cyclic permission and
  // on a label or URL pattern that does not compile.
  [[nodiscard]] static std::expected<AccessAuthority, std::string> resolve(
      ManifestCatalogue manifests, std::span<const GrantDeclaration> declarations);

  // The grants of `key` that apply, or nothing when the request is refused.
  // The channel-fetch command passes with no grants. Does not allocate.
  std::optional<GrantList> check_command_access(std::string_view key, std::string_view window_label,
                                                std::string_view webview_label, const RequestOrigin& origin) const;

  const ManifestCatalogue& manifests() const { return manifests_; }
  const GrantTable& allowed() const { return allowed_; }
  const GrantTable& denied() const { return denied_; }
  const std::map<std::uint64_t, ResolvedScope>& command_scopes() const { return command_scopes_; }
  const std::map<std::string, ResolvedScope, std::less<>>& global_scopes() const { return global_scopes_; }
  // When false, requests for non-module commands from local pages go to the
  // application's own handler without the check.
  bool owns_command_acl() const { return owns_command_acl_; }

 private:
  AccessAuthority() = default;

  ManifestCatalogue manifests_;
  GrantTable allowed_;
  GrantTable denied_;
  std::map<std::uint64_t, ResolvedScope> command_scopes_;
  std::map<std::string, ResolvedScope, std::less<>> global_scopes_;
  bool owns_command_acl_ = false;
};

// ---------------------------------------------------------------------------
// Request routing

// Send the request to a module's handler with the grants the check returned.
struct DispatchToModule {
  std::string_view module;  // views into the request's key
  std::string_view command;
  GrantList grants;
};

// Give the whole key to the application's own command handler; a handler that
// does not know it answers with command_not_found(key).
struct HandToApplication {};

struct RejectRequest {
  std::string message;
};

using Route = std::variant<DispatchToModule, HandToApplication, RejectRequest>;

// The grants a request was let through under, as the module that runs it
// receives them: a command whose permission carries a scope finds the scope's
// allow and deny lists here. Views into the authority and the route.
class CommandGrants {
 public:
  CommandGrants(const AccessAuthority& authority, const GrantList& grants) : authority_(&authority), grants_(&grants) {}

  std::span<const CommandGrant* const> items() const { return grants_->items(); }
  // The scopes of the grants that carry one, in grant order.
  std::vector<const ResolvedScope*> scopes() const;

 private:
  const AccessAuthority* authority_;
  const GrantList* grants_;
};

struct CommandRequest {
  std::string_view key;
  std::string_view window_label;
  std::string_view webview_label;
  const RequestOrigin& origin;
};

// "Command <name> not found".
std::string command_not_found(std::string_view name);

// Checks the request and decides where it goes. `served_modules` are the
// modules the shell has handlers for; the bridge's own module is always served.
Route route_request(const AccessAuthority& authority, const CommandRequest& request,
                    std::span<const std::string_view> served_modules);

}  // namespace corvel::shell
