#pragma once
// URL patterns as the WHATWG URL Pattern Standard defines them: the
// constructor-string syntax ("https://*.example/:id/*"), the structured form
// with one pattern per component, base URLs, the ignoreCase option, and
// test/exec with the groups of each component.
//
// A compiled pattern is an immutable value: compile once, match from any
// thread. Components without custom regular expressions match through a
// direct matcher over their fixed texts and wildcards; custom "(...)" groups
// run on a linear-time regular expression engine, so no input can make a
// match take more than time proportional to input length times pattern size.

#include <array>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace corvel {

class Url;

struct UrlPatternError {
  std::string message;
};

// The eight URL components a pattern matches, in the standard's order.
enum class UrlPatternComponent : std::size_t {
  protocol,
  username,
  password,
  hostname,
  port,
  pathname,
  search,
  hash,
};
inline constexpr std::size_t url_pattern_component_count = 8;

// The structured form ("URLPatternInit"): a component that is absent differs
// from one that is present and empty.
struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
  std::optional<std::string> base_url;

  std::optional<std::string>& operator[](UrlPatternComponent component);
  const std::optional<std::string>& operator[](UrlPatternComponent component) const;
  bool operator==(const UrlPatternInit&) const = default;
};

// A constructor string or the structured form.
using UrlPatternInput = std::variant<std::string, UrlPatternInit>;

struct UrlPatternOptions {
  // Case-insensitive matching of the pathname, search and hash.
  bool ignore_case = false;
};

// One component's match: the text that was matched and its groups in pattern
// order. A group of an optional part that did not take part has no value.
struct UrlPatternComponentResult {
  std::string input;
  std::vector<std::pair<std::string, std::optional<std::string>>> groups;

  // The value of the named group; nullopt both for "no such group" and for
  // "group did not take part".
  std::optional<std::string_view> group(std::string_view name) const;
};

struct UrlPatternResult {
  std::vector<UrlPatternInput> inputs;
  std::array<UrlPatternComponentResult, url_pattern_component_count> components;

  const UrlPatternComponentResult& operator[](UrlPatternComponent component) const {
    return components[static_cast<std::size_t>(component)];
  }
};

class UrlPattern {
 public:
  // The general constructor: a constructor string (with an optional base URL)
  // or the structured form (which must then carry its base URL inside).
  static std::expected<UrlPattern, UrlPatternError> create(const UrlPatternInput& input,
                                                           std::optional<std::string_view> base_url = std::nullopt,
                                                           UrlPatternOptions options = {});
  // Shorthands of create.
  static std::expected<UrlPattern, UrlPatternError> compile(std::string_view constructor_string,
                                                            UrlPatternOptions options = {});
  static std::expected<UrlPattern, UrlPatternError> compile(std::string_view constructor_string,
                                                            std::string_view base_url, UrlPatternOptions options = {});
  static std::expected<UrlPattern, UrlPatternError> compile(const UrlPatternInit& init, UrlPatternOptions options = {});

  // The shell's remote page patterns: `text` is a constructor string; before
  // the pattern is built, a search or hash that is missing or empty becomes
  // "*", and a pathname that is missing, empty or exactly "/" becomes "*".
  // So "https://h.example" accepts every page of that origin.
  static std::expected<UrlPattern, UrlPatternError> compile_remote(std::string_view text);

  // The fast path: matches the components of an already parsed URL, with no
  // allocation when no component needs a regular expression.
  bool test(const Url& url) const;
  // Parses `url` (against `base_url` when given) and matches; a URL that does
  // not parse does not match.
  bool test(std::string_view url) const;
  bool test(std::string_view url, std::string_view base_url) const;
  // Matches a structured input, canonicalising each component first; a
  // component that cannot be canonicalised makes the input not match.
  bool test(const UrlPatternInit& input) const;

  std::optional<UrlPatternResult> exec(const Url& url) const;
  std::optional<UrlPatternResult> exec(std::string_view url) const;
  std::optional<UrlPatternResult> exec(std::string_view url, std::string_view base_url) const;
  std::optional<UrlPatternResult> exec(const UrlPatternInit& input) const;

  // The general match: fails (rather than not matching) only when a base URL
  // is given together with a structured input, which the standard rejects.
  std::expected<std::optional<UrlPatternResult>, UrlPatternError> match(
      const UrlPatternInput& input, std::optional<std::string_view> base_url = std::nullopt) const;

  // The normalised pattern string of each component.
  std::string_view component_pattern(UrlPatternComponent component) const;
  std::string_view protocol() const { return component_pattern(UrlPatternComponent::protocol); }
  std::string_view username() const { return component_pattern(UrlPatternComponent::username); }
  std::string_view password() const { return component_pattern(UrlPatternComponent::password); }
  std::string_view hostname() const { return component_pattern(UrlPatternComponent::hostname); }
  std::string_view port() const { return component_pattern(UrlPatternComponent::port); }
  std::string_view pathname() const { return component_pattern(UrlPatternComponent::pathname); }
  std::string_view search() const { return component_pattern(UrlPatternComponent::search); }
  std::string_view hash() const { return component_pattern(UrlPatternComponent::hash); }

  // Whether any component uses a custom regular expression group.
  bool has_regexp_groups() const;

  class Component;  // one compiled component (defined in the implementation)

  UrlPattern(UrlPattern&&) noexcept;
  UrlPattern& operator=(UrlPattern&&) noexcept;
  UrlPattern(const UrlPattern&);
  UrlPattern& operator=(const UrlPattern&);
  ~UrlPattern();

 private:
  UrlPattern();

  // Compiled components are immutable after construction and shared between
  // copies.
  std::array<std::shared_ptr<const Component>, url_pattern_component_count> components_;
};

}  // namespace corvel
