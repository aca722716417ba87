// Resolution of grant declarations into the allowed and denied tables.

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "corvel/shell/access.hpp"
#include "corvel/url_pattern.hpp"

namespace corvel::shell {
namespace {

// Bundles nest; a catalogue deeper than this is treated as broken rather than
// followed further.
constexpr std::size_t max_bundle_depth = 32;

// A permission rule reached by expansion, with the catalogue's own key of the manifest it came
// from; both point into the catalogue the expander reads, so they are used only while that
// catalogue is unchanged, as resolve does before moving it.
struct LeafRule {
  std::string_view manifest_key;
  const PermissionRule* rule;
};

// Expands permission identifiers into their leaf rules, depth first, in order.
class PermissionExpander {
 public:
  // The expander keeps only a reference, so the catalogue must outlive it.
  explicit PermissionExpander(const ManifestCatalogue& manifests) : manifests_(manifests) {}

  // `identifier` is qualified ("core:window:default") or, inside a bundle of
  // `owner`, unqualified ("allow-title").
  std::expected<void, std::string> expand(std::string_view owner, std::string_view identifier) {
    std::string_view manifest_key = owner;
    std::string_view name = identifier;
    // The last colon splits the text: "core:window:default" gives manifest "core:window" and name
    // "default"; "allow-title" keeps the owner as manifest, and at top level the owner is empty,
    // which fails below.
    if (const auto colon = identifier.rfind(':'); colon != std::string_view::npos) {
      manifest_key = identifier.substr(0, colon);
      name = identifier.substr(colon + 1);
    }
    if (manifest_key.empty()) return fail("permission \"" + std::string(identifier) + "\" names no manifest");
    const auto manifest = manifests_.find(manifest_key);
    if (manifest == manifests_.end()) {
      return fail("permission \"" + std::string(identifier) + "\" names an unknown manifest");
    }
    const std::string qualified = std::string(manifest_key) + ":" + std::string(name);

    const PermissionBundle* bundle = nullptr;
    // Lookup order is the default bundle, then a named bundle, then a leaf rule, so a bundle
    // shadows a rule of the same name.
    if (name == "default" && manifest->second.default_bundle) {
      bundle = &*manifest->second.default_bundle;
    } else if (const auto named = manifest->second.bundles.find(name); named != manifest->second.bundles.end()) {
      bundle = &named->second;
    }
    if (bundle == nullptr) {
      const auto rule = manifest->second.rules.find(name);
      if (rule == manifest->second.rules.end()) return fail("unknown permission \"" + qualified + "\"");
      // Records the catalogue's key rather than the caller's view, which may be a temporary
      // substring.
      leaves_.push_back({manifest->first, &rule->second});
      return {};
    }

    // open_bundles_ holds the chain of bundles being expanded, so A including B including A fails
    // here; the same bundle reached through two sibling members is allowed and adds its leaves
    // twice.
    if (std::ranges::find(open_bundles_, qualified) != open_bundles_.end()) {
      return fail("permission bundle \"" + qualified + "\" includes itself");
    }
    // Checked before the push, so at most 32 bundles are open at once.
    if (open_bundles_.size() >= max_bundle_depth)
      return fail("permission bundles nest too deeply at \"" + qualified + "\"");
    open_bundles_.push_back(qualified);
    // Members expand with this bundle's manifest as owner, so an unqualified member names a rule
    // or bundle of that same manifest.
    for (const std::string& member : bundle->permissions) {
      if (auto expanded = expand(manifest->first, member); !expanded) return expanded;
    }
    open_bundles_.pop_back();
    return {};
  }

  const std::vector<LeafRule>& leaves() const { return leaves_; }

 private:
  static std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

  const ManifestCatalogue& manifests_;
  std::vector<LeafRule> leaves_;
  std::vector<std::string> open_bundles_;
};

// All or nothing: the first pattern that fails to compile ends the call with its error.
std::expected<std::vector<LabelPattern>, std::string> compile_labels(const std::vector<std::string>& patterns) {
  std::vector<LabelPattern> compiled;
  compiled.reserve(patterns.size());
  for (const std::string& pattern : patterns) {
    auto label = LabelPattern::compile(pattern);
    if (!label) return std::unexpected(label.error());
    compiled.push_back(std::move(*label));
  }
  return compiled;
}

// A hostname pattern without any of the pattern syntax's special characters
// (which its normalised form escapes) matches exactly that text.
std::optional<std::string> exact_hostname_of(const UrlPattern& pattern) {
  // "api.example.test" yields an exact hostname; "*.example.test" or an empty hostname yields
  // none, leaving the full pattern test to decide alone.
  const std::string_view hostname = pattern.hostname();
  if (hostname.empty() || hostname.find_first_of("\\*?+:{}()") != std::string_view::npos) return std::nullopt;
  return std::string(hostname);
}

// One grant per context of a declaration: the local context first when local
// pages are granted, then one per remote pattern in declared order.
struct CompiledDeclaration {
  std::vector<GrantContext> contexts;
  std::vector<LabelPattern> window_patterns;
  std::vector<LabelPattern> webview_patterns;
};

// Label patterns are compiled before remote URLs, so a bad label is reported even when a remote
// pattern is also bad.
std::expected<CompiledDeclaration, std::string> compile_declaration(const GrantDeclaration& declaration) {
  CompiledDeclaration compiled;
  auto windows = compile_labels(declaration.window_patterns);
  if (!windows) return std::unexpected(windows.error());
  auto webviews = compile_labels(declaration.webview_patterns);
  if (!webviews) return std::unexpected(webviews.error());
  compiled.window_patterns = std::move(*windows);
  compiled.webview_patterns = std::move(*webviews);

  if (declaration.local_pages) compiled.contexts.emplace_back(LocalContext{});
  for (const std::string& source : declaration.remote_urls) {
    auto pattern = UrlPattern::compile_remote(source);
    if (!pattern) {
      return std::unexpected("invalid remote URL pattern \"" + source + "\": " + pattern.error().message);
    }
    // Lets RemotePattern::accepts reject a page by a plain string compare before running the
    // pattern.
    std::optional<std::string> exact_hostname = exact_hostname_of(*pattern);
    compiled.contexts.emplace_back(
        RemotePattern{std::make_shared<const UrlPattern>(std::move(*pattern)), source, std::move(exact_hostname)});
  }
  return compiled;
}

// Each command gets one grant per context, each carrying its own copy of the label patterns;
// module "window" and command "set_title" give the key "plugin:window|set_title".
void append_grants(GrantTable& table, std::string_view module, const std::vector<std::string>& commands,
                   const CompiledDeclaration& declaration, std::optional<std::uint64_t> scope_id) {
  // A declaration with no context grants nothing; it leaves no empty keys.
  if (declaration.contexts.empty()) return;
  for (const std::string& command : commands) {
    std::string key = "plugin:";
    key.append(module).append("|").append(command);
    // operator[] creates the entry, which is why an empty context list returns before this point.
    std::vector<CommandGrant>& grants = table[std::move(key)];
    for (const GrantContext& context : declaration.contexts) {
      grants.push_back({context, declaration.window_patterns, declaration.webview_patterns, scope_id});
    }
  }
}

}  // namespace

std::expected<LabelPattern, std::string> LabelPattern::compile(std::string_view pattern) {
  auto glob = LabelGlob::compile(pattern);
  if (!glob) return std::unexpected(glob.error());
  // Uses the same wildcard characters as the glob syntax, so a literal pattern matches only its
  // own text.
  const bool literal = pattern.find_first_of("*?[\\") == std::string_view::npos;
  return LabelPattern(std::move(*glob), literal);
}

std::expected<AccessAuthority, std::string> AccessAuthority::resolve(ManifestCatalogue manifests,
                                                                     std::span<const GrantDeclaration> declarations) {
  AccessAuthority authority;
  for (const GrantDeclaration& declaration : declarations) {
    // A fresh expander per declaration keeps each declaration's leaves apart from the others'.
    PermissionExpander expander(manifests);
    for (const std::string& permission : declaration.permissions) {
      if (auto expanded = expander.expand({}, permission); !expanded) return std::unexpected(expanded.error());
    }
    auto compiled = compile_declaration(declaration);
    if (!compiled) return std::unexpected(compiled.error());
    for (const LeafRule& leaf : expander.leaves()) {
      const std::string_view module = module_name_of(leaf.manifest_key);
      std::optional<std::uint64_t> scope_id;
      if (const std::optional<ScopeLists>& scope = leaf.rule->scope) {
        // Ids follow the table's size, starting at 1: the first scoped leaf gets 1, the next 2,
        // even when the same rule is reached twice.
        scope_id = authority.command_scopes_.size() + 1;
        // An absent allow or deny list becomes an empty one.
        authority.command_scopes_.emplace(*scope_id, ResolvedScope{scope->allow.value_or(std::vector<std::string>{}),
                                                                   scope->deny.value_or(std::vector<std::string>{})});
      }
      // Allowed and denied grants of one leaf share the same scope id.
      append_grants(authority.allowed_, module, leaf.rule->allowed_commands, *compiled, scope_id);
      append_grants(authority.denied_, module, leaf.rule->denied_commands, *compiled, scope_id);
    }
  }
  // Moved in only after every leaf has been read, since the leaves point into this catalogue.
  authority.manifests_ = std::move(manifests);
  authority.owns_command_acl_ = false;
  return authority;
}

}  // namespace corvel::shell
