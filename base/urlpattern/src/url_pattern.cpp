#include "corvel/url_pattern.hpp"

#include <algorithm>
#include <charconv>

#include "canonicalize.hpp"
#include "component.hpp"
#include "constructor_string_parser.hpp"
#include "corvel/url.hpp"
#include "init_processing.hpp"

namespace corvel {

using namespace url_pattern_detail;

namespace {

constexpr std::string_view special_schemes[] = {"ftp", "file", "http", "https", "ws", "wss"};

UrlPatternError error(std::string message) { return UrlPatternError{std::move(message)}; }

bool matches_special_scheme(const UrlPattern::Component& protocol) {
  return std::any_of(std::begin(special_schemes), std::end(special_schemes),
                     [&](std::string_view scheme) { return protocol.test(scheme); });
}

bool is_ipv6_hostname_pattern(std::string_view input) {
  if (input.size() < 2) return false;
  return input[0] == '[' || ((input[0] == '{' || input[0] == '\\') && input[1] == '[');
}

bool is_default_port(std::string_view scheme, std::string_view port) {
  const auto default_value = default_port(scheme);
  return is_special_scheme(scheme) && default_value && port == std::to_string(*default_value);
}

std::expected<std::shared_ptr<const UrlPattern::Component>, UrlPatternError> compile_component(
    std::string_view input, const EncodingCallback& encode, const PatternOptions& options) {
  auto component = UrlPattern::Component::compile(input, encode, options);
  if (!component) return std::unexpected(error(component.error()));
  return std::move(*component);
}

std::expected<bool, std::string> protocol_pattern_is_special(std::string_view protocol) {
  auto component = UrlPattern::Component::compile(protocol, canonicalize_protocol, default_options);
  if (!component) return std::unexpected(component.error());
  return matches_special_scheme(**component);
}

std::expected<UrlPatternInit, UrlPatternError> parse_pattern_text(std::string_view text) {
  auto init = parse_constructor_string(text, protocol_pattern_is_special);
  if (!init) return std::unexpected(error(init.error()));
  return std::move(*init);
}

// The text of each component of a URL, as the standard's match reads them.
struct ComponentTexts {
  std::array<std::string_view, url_pattern_component_count> values;
  char port[8] = {};
};

void read_url(const Url& url, ComponentTexts& texts) {
  auto& v = texts.values;
  v[static_cast<std::size_t>(UrlPatternComponent::protocol)] = url.scheme();
  v[static_cast<std::size_t>(UrlPatternComponent::username)] = url.username();
  v[static_cast<std::size_t>(UrlPatternComponent::password)] = url.password();
  v[static_cast<std::size_t>(UrlPatternComponent::hostname)] = url.hostname();
  std::string_view port;
  if (const auto number = url.port_number()) {
    const auto written = std::to_chars(std::begin(texts.port), std::end(texts.port), *number);
    port = std::string_view(texts.port, static_cast<std::size_t>(written.ptr - texts.port));
  }
  v[static_cast<std::size_t>(UrlPatternComponent::port)] = port;
  v[static_cast<std::size_t>(UrlPatternComponent::pathname)] = url.pathname();
  v[static_cast<std::size_t>(UrlPatternComponent::search)] = url.query().value_or("");
  v[static_cast<std::size_t>(UrlPatternComponent::hash)] = url.fragment().value_or("");
}

}  // namespace

std::optional<std::string>& UrlPatternInit::operator[](UrlPatternComponent component) {
  switch (component) {
    case UrlPatternComponent::protocol:
      return protocol;
    case UrlPatternComponent::username:
      return username;
    case UrlPatternComponent::password:
      return password;
    case UrlPatternComponent::hostname:
      return hostname;
    case UrlPatternComponent::port:
      return port;
    case UrlPatternComponent::pathname:
      return pathname;
    case UrlPatternComponent::search:
      return search;
    case UrlPatternComponent::hash:
      break;
  }
  return hash;
}

const std::optional<std::string>& UrlPatternInit::operator[](UrlPatternComponent component) const {
  return const_cast<UrlPatternInit&>(*this)[component];
}

std::optional<std::string_view> UrlPatternComponentResult::group(std::string_view name) const {
  for (const auto& [group_name, value] : groups) {
    if (group_name == name) return value ? std::optional<std::string_view>(*value) : std::nullopt;
  }
  return std::nullopt;
}

UrlPattern::UrlPattern() = default;
UrlPattern::UrlPattern(UrlPattern&&) noexcept = default;
UrlPattern& UrlPattern::operator=(UrlPattern&&) noexcept = default;
UrlPattern::UrlPattern(const UrlPattern&) = default;
UrlPattern& UrlPattern::operator=(const UrlPattern&) = default;
UrlPattern::~UrlPattern() = default;

std::expected<UrlPattern, UrlPatternError> UrlPattern::create(const UrlPatternInput& input,
                                                              std::optional<std::string_view> base_url,
                                                              UrlPatternOptions options) {
  UrlPatternInit init;
  if (const auto* text = std::get_if<std::string>(&input)) {
    auto parsed = parse_pattern_text(*text);
    if (!parsed) return std::unexpected(parsed.error());
    init = std::move(*parsed);
    if (!base_url && !init.protocol) {
      return std::unexpected(error("a relative pattern needs a base URL: '" + *text + "'"));
    }
    if (base_url) init.base_url = std::string(*base_url);
  } else {
    if (base_url) return std::unexpected(error("a structured pattern carries its base URL inside"));
    init = std::get<UrlPatternInit>(input);
  }
  auto processed = process_init(init, InitKind::pattern);
  if (!processed) return std::unexpected(error(processed.error()));
  UrlPatternInit& p = *processed;
  for (std::size_t i = 0; i < url_pattern_component_count; ++i) {
    auto& value = p[static_cast<UrlPatternComponent>(i)];
    if (!value) value = "*";
  }
  if (is_default_port(*p.protocol, *p.port)) p.port = "";

  UrlPattern pattern;
  auto set = [&](UrlPatternComponent component, std::string_view text, const EncodingCallback& encode,
                 const PatternOptions& component_options) -> std::optional<UrlPatternError> {
    auto compiled = compile_component(text, encode, component_options);
    if (!compiled) return compiled.error();
    pattern.components_[static_cast<std::size_t>(component)] = std::move(*compiled);
    return std::nullopt;
  };
  using enum UrlPatternComponent;
  const auto port_callback = [](std::string_view value) { return canonicalize_port(value); };
  const EncodingCallback hostname_callback = is_ipv6_hostname_pattern(*p.hostname)
                                                 ? EncodingCallback(canonicalize_ipv6_hostname)
                                                 : EncodingCallback(canonicalize_hostname);
  if (auto e = set(protocol, *p.protocol, canonicalize_protocol, default_options)) return std::unexpected(*e);
  if (auto e = set(username, *p.username, canonicalize_username, default_options)) return std::unexpected(*e);
  if (auto e = set(password, *p.password, canonicalize_password, default_options)) return std::unexpected(*e);
  if (auto e = set(hostname, *p.hostname, hostname_callback, hostname_options)) return std::unexpected(*e);
  if (auto e = set(port, *p.port, port_callback, default_options)) return std::unexpected(*e);
  PatternOptions case_options = default_options;
  case_options.ignore_case = options.ignore_case;
  if (matches_special_scheme(*pattern.components_[static_cast<std::size_t>(protocol)])) {
    PatternOptions path_options = pathname_options;
    path_options.ignore_case = options.ignore_case;
    if (auto e = set(pathname, *p.pathname, canonicalize_pathname, path_options)) return std::unexpected(*e);
  } else {
    if (auto e = set(pathname, *p.pathname, canonicalize_opaque_pathname, case_options)) return std::unexpected(*e);
  }
  if (auto e = set(search, *p.search, canonicalize_search, case_options)) return std::unexpected(*e);
  if (auto e = set(hash, *p.hash, canonicalize_hash, case_options)) return std::unexpected(*e);
  return pattern;
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(std::string_view constructor_string,
                                                               UrlPatternOptions options) {
  return create(std::string(constructor_string), std::nullopt, options);
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(std::string_view constructor_string,
                                                               std::string_view base_url, UrlPatternOptions options) {
  return create(std::string(constructor_string), base_url, options);
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(const UrlPatternInit& init, UrlPatternOptions options) {
  return create(init, std::nullopt, options);
}

std::expected<UrlPattern, UrlPatternError> UrlPattern::compile_remote(std::string_view text) {
  auto init = parse_pattern_text(text);
  if (!init) return std::unexpected(init.error());
  if (!init->protocol)
    return std::unexpected(error("a remote pattern must name its scheme: '" + std::string(text) + "'"));
  // emplace rather than assignment: GCC 12 warns falsely (-Wrestrict) on
  // assigning a literal to an engaged optional string.
  if (!init->search || init->search->empty()) init->search.emplace("*");
  if (!init->hash || init->hash->empty()) init->hash.emplace("*");
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname.emplace("*");
  return create(std::move(*init));
}

bool UrlPattern::test(const Url& url) const {
  ComponentTexts texts;
  read_url(url, texts);
  for (std::size_t i = 0; i < url_pattern_component_count; ++i) {
    if (!components_[i]->test(texts.values[i])) return false;
  }
  return true;
}

bool UrlPattern::test(std::string_view url) const {
  const auto parsed = Url::parse(url);
  return parsed && test(*parsed);
}

bool UrlPattern::test(std::string_view url, std::string_view base_url) const {
  const auto parsed = Url::parse(url, base_url);
  return parsed && test(*parsed);
}

bool UrlPattern::test(const UrlPatternInit& input) const {
  const auto result = match(input);
  return result && result->has_value();
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& url) const {
  auto result = match(url.href());
  return result ? std::move(*result) : std::nullopt;
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view url) const {
  auto result = match(std::string(url));
  return result ? std::move(*result) : std::nullopt;
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view url, std::string_view base_url) const {
  auto result = match(std::string(url), base_url);
  return result ? std::move(*result) : std::nullopt;
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
  auto result = match(input);
  return result ? std::move(*result) : std::nullopt;
}

std::expected<std::optional<UrlPatternResult>, UrlPatternError> UrlPattern::match(
    const UrlPatternInput& input, std::optional<std::string_view> base_url) const {
  UrlPatternResult result;
  result.inputs.push_back(input);
  std::array<std::string, url_pattern_component_count> values;
  if (const auto* init = std::get_if<UrlPatternInit>(&input)) {
    if (base_url) return std::unexpected(error("a structured input carries its base URL inside"));
    auto applied = process_init(*init, InitKind::url);
    if (!applied) return std::optional<UrlPatternResult>();
    for (std::size_t i = 0; i < url_pattern_component_count; ++i) {
      values[i] = (*applied)[static_cast<UrlPatternComponent>(i)].value_or("");
    }
  } else {
    std::optional<Url> base;
    if (base_url) {
      auto parsed_base = Url::parse(*base_url);
      if (!parsed_base) return std::optional<UrlPatternResult>();
      base = std::move(*parsed_base);
      result.inputs.emplace_back(std::string(*base_url));
    }
    const auto url = Url::parse(std::get<std::string>(input), base ? &*base : nullptr);
    if (!url) return std::optional<UrlPatternResult>();
    ComponentTexts texts;
    read_url(*url, texts);
    for (std::size_t i = 0; i < url_pattern_component_count; ++i) values[i] = std::string(texts.values[i]);
  }
  for (std::size_t i = 0; i < url_pattern_component_count; ++i) {
    const Component& component = *components_[i];
    auto groups = component.exec(values[i]);
    if (!groups) return std::optional<UrlPatternResult>();
    UrlPatternComponentResult& out = result.components[i];
    out.input = values[i];
    for (std::size_t g = 0; g < groups->size(); ++g) {
      std::optional<std::string> value;
      if (const auto& span = (*groups)[g]) value = values[i].substr(span->begin, span->end - span->begin);
      out.groups.emplace_back(component.group_names()[g], std::move(value));
    }
  }
  return std::optional<UrlPatternResult>(std::move(result));
}

std::string_view UrlPattern::component_pattern(UrlPatternComponent component) const {
  return components_[static_cast<std::size_t>(component)]->pattern_string();
}

bool UrlPattern::has_regexp_groups() const {
  return std::any_of(components_.begin(), components_.end(),
                     [](const auto& component) { return component->has_regexp_groups(); });
}

}  // namespace corvel
