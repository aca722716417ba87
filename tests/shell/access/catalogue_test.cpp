/*
 * Checks the built-in manifest catalogue and how AccessAuthority::resolve turns grant declarations
 * into per-key grant tables. The catalogue tests walk builtin_manifests() directly and compare its
 * keys, rule pairs and default bundles with the hand-written lists in expected_permissions.hpp.
 * The resolution tests use program_authority(), the program's real declaration, or build small
 * catalogues in place so that one declaration reaches each failure path of resolve. Every test
 * builds its own catalogue or authority, so no state is shared between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "expected_permissions.hpp"
#include "program_authority.hpp"

namespace corvel::shell {
namespace {

using testing::expected_keys;
using testing::expected_module_commands;

// Names the context of a grant for comparison: the source text of its remote pattern, or "local"
// when the context holds no RemotePattern.
std::string_view remote_source(const CommandGrant& grant) {
  const auto* remote = std::get_if<RemotePattern>(&grant.context);
  return remote ? std::string_view(remote->source) : std::string_view("local");
}

TEST(Catalogue, HoldsElevenManifestsWithTwoRulesPerCommand) {
  const ManifestCatalogue catalogue = builtin_manifests();
  std::vector<std::string> keys;
  // Iterating the catalogue yields keys in byte order, so the expected list is sorted; "core"
  // comes before "core:app" because it is a prefix of it.
  for (const auto& [key, manifest] : catalogue) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu", "core:path",
                                            "core:resources", "core:tray", "core:webview", "core:window", "log"}));

  std::size_t rules = 0;
  std::size_t commands = 0;
  for (const auto& [key, manifest] : catalogue) {
    EXPECT_TRUE(manifest.bundles.empty()) << key;
    EXPECT_FALSE(manifest.global_scope_schema) << key;
    ASSERT_TRUE(manifest.default_bundle) << key;
    EXPECT_EQ(manifest.default_bundle->identifier, "default");
    EXPECT_EQ(manifest.default_bundle->description, "");
    rules += manifest.rules.size();
    for (const auto& [id, rule] : manifest.rules) {
      EXPECT_EQ(id, rule.identifier);
      // Built-in rules carry only an identifier and command lists; any version, description, scope
      // or platform set on a rule fails here.
      EXPECT_FALSE(rule.version || rule.description || rule.scope || rule.platforms) << id;
      if (id.starts_with("allow-")) {
        ASSERT_EQ(rule.allowed_commands.size(), 1u) << id;
        EXPECT_TRUE(rule.denied_commands.empty()) << id;
        std::string command = rule.allowed_commands[0];
        // Rule ids use hyphens where command names use underscores: command "shell_version" must
        // come with "allow-shell-version" and a matching "deny-shell-version".
        std::ranges::replace(command, '_', '-');
        EXPECT_EQ(id, "allow-" + command);
        EXPECT_TRUE(manifest.rules.contains("deny-" + command)) << id;
        // Only allow rules are counted, so each allow/deny pair counts as one command.
        ++commands;
      } else {
        ASSERT_TRUE(id.starts_with("deny-")) << id;
        ASSERT_EQ(rule.denied_commands.size(), 1u) << id;
        EXPECT_TRUE(rule.allowed_commands.empty()) << id;
      }
    }
  }
  // 164 commands, each with an allow and a deny rule, give the 328 rules; "core" adds none, as the
  // next check requires.
  EXPECT_EQ(commands, 164u);
  EXPECT_EQ(rules, 328u);
  // The "core" manifest only gathers the other modules' defaults in its bundle and holds no rules
  // of its own.
  EXPECT_TRUE(catalogue.at("core").rules.empty());
}

TEST(Catalogue, DefaultBundlesListTheirMembersInOrder) {
  const ManifestCatalogue catalogue = builtin_manifests();
  // The order of the "core" bundle differs from the catalogue's key order, so it is compared as a
  // list, not a set.
  EXPECT_EQ(catalogue.at("core").default_bundle->permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(catalogue.at("core:app").default_bundle->permissions,
            (std::vector<std::string>{"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
                                      "allow-bundle-type", "allow-register-listener", "allow-remove-listener",
                                      "allow-supports-multiple-windows"}));
  EXPECT_EQ(catalogue.at("core:webview").default_bundle->permissions,
            (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                                      "allow-internal-toggle-devtools"}));
  EXPECT_EQ(catalogue.at("log").default_bundle->permissions, (std::vector<std::string>{"allow-log"}));

  // Except for log, each size equals the module's count of granted commands in
  // expected_permissions.hpp, such as 28 for window. Log's bundle holds "allow-log" even though
  // the program refuses that command.
  const std::pair<std::string_view, std::size_t> sizes[] = {
      {"core:app", 8},       {"core:event", 4}, {"core:image", 5},   {"core:menu", 22},   {"core:path", 8},
      {"core:resources", 1}, {"core:tray", 12}, {"core:webview", 4}, {"core:window", 28}, {"log", 1}};
  for (const auto& [key, size] : sizes) {
    EXPECT_EQ(catalogue.find(key)->second.default_bundle->permissions.size(), size) << key;
  }
}

TEST(Catalogue, CommandsPerModuleAreTheExpectedOnes) {
  const ManifestCatalogue catalogue = builtin_manifests();
  for (const testing::ModuleCommands& module : expected_module_commands()) {
    // Module names map to manifest keys by prefixing "core:", except "log", whose key has no
    // prefix; module_name_of must undo that mapping.
    const std::string manifest_key = module.module == "log" ? "log" : "core:" + std::string(module.module);
    ASSERT_TRUE(catalogue.contains(manifest_key)) << manifest_key;
    EXPECT_EQ(module_name_of(manifest_key), module.module);
    std::set<std::string> catalogued;
    for (const auto& [id, rule] : catalogue.at(manifest_key).rules) {
      // Deny rules list no allowed commands, so only allow rules add names here. The union of the
      // granted and refused lists must equal this set exactly, so no catalogued command can be
      // missing from the expected lists and no extra one can appear.
      catalogued.insert(rule.allowed_commands.begin(), rule.allowed_commands.end());
    }
    std::set<std::string> expected(module.granted.begin(), module.granted.end());
    expected.insert(module.refused.begin(), module.refused.end());
    EXPECT_EQ(catalogued, expected) << manifest_key;
  }
}

TEST(Resolution, GrantsTheExpectedKeysWithFourGrantsEach) {
  const AccessAuthority authority = testing::program_authority();
  const testing::ExpectedKeys keys = expected_keys();
  // Both counts are sums over the hand-written lists and must change with them: 92 granted plus 72
  // refused is the catalogue's 164 commands.
  ASSERT_EQ(keys.granted.size(), 92u);
  ASSERT_EQ(keys.refused.size(), 72u);

  std::vector<std::string> table_keys;
  // The allowed table iterates in key order, so it is compared with a sorted copy of the expected
  // keys.
  for (const auto& [key, grants] : authority.allowed()) table_keys.push_back(key);
  std::vector<std::string> sorted_expected = keys.granted;
  std::ranges::sort(sorted_expected);  // byte order
  EXPECT_EQ(table_keys, sorted_expected);

  for (const auto& [key, grants] : authority.allowed()) {
    // Each granted key gets one grant per context of the program's declaration, in declaration
    // order: local first, then the three remote patterns.
    ASSERT_EQ(grants.size(), 4u) << key;
    EXPECT_EQ(remote_source(grants[0]), "local") << key;
    EXPECT_EQ(remote_source(grants[1]), "https://zovudaveziva.example/*") << key;
    EXPECT_EQ(remote_source(grants[2]), "https://www.zovudaveziva.example/*") << key;
    EXPECT_EQ(remote_source(grants[3]), "https://api.zovudaveziva.example/*") << key;
    for (const CommandGrant& grant : grants) {
      ASSERT_EQ(grant.window_patterns.size(), 1u);
      EXPECT_EQ(grant.window_patterns[0].source(), "main");
      EXPECT_TRUE(grant.webview_patterns.empty());
      // No grant carries a scope id, because no built-in rule has a scope.
      EXPECT_FALSE(grant.scope_id);
    }
  }
  // The grants of one context share one compiled pattern.
  const auto& first = authority.allowed().begin()->second;
  const auto& last = authority.allowed().rbegin()->second;
  // Index 2 picks the grant for the www pattern in both the first and the last key by byte order.
  EXPECT_EQ(std::get<RemotePattern>(first[2].context).pattern, std::get<RemotePattern>(last[2].context).pattern);

  // Resolving the program's declaration leaves no deny entries and no scopes, while the authority
  // keeps all 11 manifests of the catalogue.
  EXPECT_TRUE(authority.denied().empty());
  EXPECT_TRUE(authority.command_scopes().empty());
  EXPECT_TRUE(authority.global_scopes().empty());
  EXPECT_FALSE(authority.owns_command_acl());
  EXPECT_EQ(authority.manifests().size(), 11u);
}

// A small catalogue for the ways resolution can go wrong.
ManifestCatalogue small_catalogue() {
  ManifestCatalogue catalogue;
  ModuleManifest window;
  // Bundle members are found by name inside the manifest, either as a rule id or as another
  // bundle's name, so "reading" here pulls in a second bundle.
  window.default_bundle = PermissionBundle{"default", "", {"allow-title", "reading"}};
  window.bundles.emplace("reading", PermissionBundle{"reading", "", {"allow-title", "deny-close"}});
  // "loop" names itself through its full key, which resolve must report as a bundle that includes
  // itself.
  window.bundles.emplace("loop", PermissionBundle{"loop", "", {"allow-title", "core:window:loop"}});
  // Adds or overwrites the rule stored under id and returns it, so a caller can set more fields,
  // as "allow-scoped" does with its scope.
  const auto rule = [&window](std::string id, std::vector<std::string> allowed, std::vector<std::string> denied) {
    PermissionRule& added = window.rules[id];
    added.identifier = id;
    added.allowed_commands = std::move(allowed);
    added.denied_commands = std::move(denied);
    return &added;
  };
  rule("allow-title", {"title"}, {});
  rule("deny-close", {}, {"close"});
  // The only rule with a scope; it shows that a scoped rule gives its grant a scope_id.
  rule("allow-scoped", {"scoped"}, {})->scope = ScopeLists{std::vector<std::string>{"\"a\""}, std::nullopt};
  catalogue.emplace("core:window", std::move(window));
  return catalogue;
}

GrantDeclaration declaration(std::vector<std::string> permissions) {
  // Builds a declaration for window "main" with no web-view patterns, the local context on and one
  // remote pattern, so each rule it reaches yields two grants: local, then remote.
  return GrantDeclaration{std::move(permissions), {"main"}, {}, true, {"https://h.example/*"}};
}

TEST(Resolution, AppendsOneGrantPerReachingRuleAndContextInOrder) {
  // The second declaration uses a "*" window, a web-view glob and the local context only.
  const GrantDeclaration declarations[] = {declaration({"core:window:default"}),
                                           GrantDeclaration{{"core:window:allow-scoped"}, {"*"}, {"view-?"}, true, {}},
                                           // No context at all: grants nothing.
                                           GrantDeclaration{{"core:window:reading"}, {"main"}, {}, false, {}}};
  // The test requires these declarations to resolve without error.
  const AccessAuthority authority = AccessAuthority::resolve(small_catalogue(), declarations).value();
  // "title" is reached twice by the default bundle: once directly, once through "reading".
  const auto& title = authority.allowed().at("plugin:window|title");
  // Two paths to "title", each giving a local and a remote grant, make four in the order local,
  // remote, local, remote; the third declaration adds none.
  ASSERT_EQ(title.size(), 4u);
  EXPECT_EQ(remote_source(title[0]), "local");
  EXPECT_EQ(remote_source(title[1]), "https://h.example/*");
  EXPECT_EQ(remote_source(title[2]), "local");
  // "deny-close" is reached once, through "reading", and gets a local and a remote entry.
  ASSERT_EQ(authority.denied().at("plugin:window|close").size(), 2u);

  const auto& scoped = authority.allowed().at("plugin:window|scoped");
  // The second declaration has the local context only and no remotes, so it yields a single grant.
  ASSERT_EQ(scoped.size(), 1u);
  EXPECT_EQ(scoped[0].webview_patterns[0].source(), "view-?");
  ASSERT_TRUE(scoped[0].scope_id);
  // The scope_id indexes command_scopes, which holds the rule's allow list as written.
  EXPECT_EQ(authority.command_scopes().at(*scoped[0].scope_id).allow, std::vector<std::string>{"\"a\""});
}

TEST(Resolution, FailsOnBadPermissionsAndPatterns) {
  struct Case {
    GrantDeclaration declaration;
    std::string_view error_part;
  };
  // Each case expects only a substring of the error. "core:tray:default" fails because the small
  // catalogue holds only core:window, and "default" has no manifest prefix. The last three cases
  // put an unclosed bracket, a trailing backslash and an unclosed group into the window, web-view
  // and remote patterns.
  const Case cases[] = {
      {declaration({"core:window:allow-nothing"}), "unknown permission \"core:window:allow-nothing\""},
      {declaration({"core:tray:default"}), "unknown manifest"},
      {declaration({"default"}), "names no manifest"},
      {declaration({"core:window:loop"}), "includes itself"},
      {GrantDeclaration{{"core:window:default"}, {"[main"}, {}, true, {}}, "invalid label pattern"},
      {GrantDeclaration{{"core:window:default"}, {"main"}, {"a\\"}, true, {}}, "invalid label pattern"},
      {GrantDeclaration{{"core:window:default"}, {"main"}, {}, true, {"https://h.example/(("}},
       "invalid remote URL pattern \"https://h.example/((\""},
  };
  for (const Case& c : cases) {
    const GrantDeclaration declarations[] = {c.declaration};
    const auto authority = AccessAuthority::resolve(small_catalogue(), declarations);
    ASSERT_FALSE(authority.has_value()) << c.error_part;
    EXPECT_NE(authority.error().find(c.error_part), std::string::npos) << authority.error();
  }
}

// A chain of 100 bundles, each naming the next. "level-100" is never defined, so the test passes
// only if resolve gives up on depth before it would report an unknown permission.
TEST(Resolution, StopsAtDeeplyNestedBundles) {
  ManifestCatalogue catalogue;
  ModuleManifest deep;
  for (int i = 0; i < 100; ++i) {
    const std::string name = "level-" + std::to_string(i);
    deep.bundles.emplace(name, PermissionBundle{name, "", {"level-" + std::to_string(i + 1)}});
  }
  catalogue.emplace("deep", std::move(deep));
  const GrantDeclaration declarations[] = {declaration({"deep:level-0"})};
  const auto authority = AccessAuthority::resolve(std::move(catalogue), declarations);
  ASSERT_FALSE(authority.has_value());
  EXPECT_NE(authority.error().find("nest too deeply"), std::string::npos) << authority.error();
}

}  // namespace
}  // namespace corvel::shell
