#pragma once
// The program's permission set for a production host, as the tests use it.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/capabilities/capabilities.hpp"
#include "corvel/shell/access.hpp"
#include "corvel/url.hpp"

namespace corvel::testing {

inline constexpr std::string_view app_host = "zovudaveziva.example";

inline shell::AccessAuthority program_authority() {
  const shell::GrantDeclaration declarations[] = {capabilities::main_window_grants(app_host)};
  // The program's declaration must resolve; every caller depends on that.
  return shell::AccessAuthority::resolve(shell::builtin_manifests(), declarations).value();
}

inline Url url(std::string_view text) {
  auto parsed = Url::parse(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  // A parse failure fails the current test and returns a default Url, so the test keeps running.
  return parsed.value_or(Url{});
}

inline shell::OriginRules program_origin_rules() {
  return shell::OriginRules{url("https://zovudaveziva.example/"), {url("corvel://localhost")}};
}

inline shell::RequestOrigin origin_of(std::string_view page_url) {
  return shell::classify_origin(url(page_url), program_origin_rules());
}

}  // namespace corvel::testing
