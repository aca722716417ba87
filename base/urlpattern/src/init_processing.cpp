/*
 * Builds a UrlPatternInit from a structured input. When a base URL is given, each component the
 * input leaves unset is first inherited from it, following a cascade: a later component (username,
 * password, pathname, search, hash) is inherited only while every earlier one it depends on is
 * also unset. Each component the input does give is then stripped of its leading or trailing
 * delimiter and either canonicalised, for a URL, or kept as written, for a pattern. A base URL
 * that fails to parse, or any canonicaliser error, ends processing and is returned as the error
 * text.
 */
#include "init_processing.hpp"

#include "canonicalize.hpp"
#include "corvel/url.hpp"
#include "pattern_parser.hpp"

namespace corvel::url_pattern_detail {
namespace {

// For a pattern, base URL text is escaped so that it matches literally, e.g. "a+b" becomes "a\+b";
// for a URL it is copied unchanged.
std::string base_url_text(std::string_view value, InitKind kind) {
  return kind == InitKind::pattern ? escape_pattern_string(value) : std::string(value);
}

// An empty pathname counts as relative. A pattern also treats an escaped slash "\/" or a group
// opening "{/" as absolute; a URL does not, so "{/x}" is relative there.
bool is_absolute_pathname(std::string_view input, InitKind kind) {
  if (input.empty()) return false;
  if (input[0] == '/') return true;
  if (kind == InitKind::url) return false;
  if (input.size() < 2) return false;
  return (input[0] == '\\' || input[0] == '{') && input[1] == '/';
}

// Runs a canonicaliser for URL inputs; pattern texts pass unchanged.
template <typename Canonicalize>
std::expected<std::string, std::string> process(std::string_view value, InitKind kind, Canonicalize canonicalize) {
  if (kind == InitKind::pattern) return std::string(value);
  return canonicalize(value);
}

std::string_view strip_leading(std::string_view value, char c) {
  if (!value.empty() && value.front() == c) value.remove_prefix(1);
  return value;
}

}  // namespace

std::expected<UrlPatternInit, std::string> process_init(const UrlPatternInit& init, InitKind kind) {
  UrlPatternInit result;
  // For a URL, every component starts as "", so components neither given nor inherited compare as
  // empty. For a pattern they stay unset.
  if (kind == InitKind::url) {
    for (std::size_t i = 0; i < url_pattern_component_count; ++i) result[static_cast<UrlPatternComponent>(i)] = "";
  }
  std::optional<Url> base;
  if (init.base_url) {
    auto parsed = Url::parse(*init.base_url);
    if (!parsed) return std::unexpected("invalid base URL '" + *init.base_url + "'");
    base = std::move(*parsed);
    const bool has_protocol = init.protocol.has_value();
    const bool has_hostname = init.hostname.has_value();
    const bool has_port = init.port.has_value();
    if (!has_protocol) result.protocol = base_url_text(base->scheme(), kind);
    // Username and password are inherited only for a URL. For a pattern they stay unset even when
    // everything before them is unset.
    if (kind != InitKind::pattern && !has_protocol && !has_hostname && !has_port && !init.username) {
      result.username = base_url_text(base->username(), kind);
    }
    if (kind != InitKind::pattern && !has_protocol && !has_hostname && !has_port && !init.username && !init.password) {
      result.password = base_url_text(base->password(), kind);
    }
    if (!has_protocol && !has_hostname) result.hostname = base_url_text(base->hostname(), kind);
    if (!has_protocol && !has_hostname && !has_port) {
      // A base with no port number (for example a default port) gives an empty port rather than
      // leaving it unset.
      const auto port = base->port_number();
      result.port = port ? std::to_string(*port) : std::string();
    }
    if (!has_protocol && !has_hostname && !has_port && !init.pathname) {
      result.pathname = base_url_text(base->pathname(), kind);
    }
    if (!has_protocol && !has_hostname && !has_port && !init.pathname && !init.search) {
      result.search = base_url_text(base->query().value_or(""), kind);
    }
    if (!has_protocol && !has_hostname && !has_port && !init.pathname && !init.search && !init.hash) {
      result.hash = base_url_text(base->fragment().value_or(""), kind);
    }
  }
  if (init.protocol) {
    std::string_view stripped = *init.protocol;
    // One trailing ':' is dropped, so "https:" and "https" give the same protocol.
    if (!stripped.empty() && stripped.back() == ':') stripped.remove_suffix(1);
    auto value = process(stripped, kind, canonicalize_protocol);
    if (!value) return std::unexpected(value.error());
    result.protocol = std::move(*value);
  }
  if (init.username) {
    auto value = process(*init.username, kind, canonicalize_username);
    if (!value) return std::unexpected(value.error());
    result.username = std::move(*value);
  }
  if (init.password) {
    auto value = process(*init.password, kind, canonicalize_password);
    if (!value) return std::unexpected(value.error());
    result.password = std::move(*value);
  }
  if (init.hostname) {
    auto value = process(*init.hostname, kind, canonicalize_hostname);
    if (!value) return std::unexpected(value.error());
    result.hostname = std::move(*value);
  }
  // Read after protocol processing, so port canonicalisation and the pathname branch below see the
  // given or inherited protocol, or "" when there is neither.
  const std::string protocol = result.protocol.value_or("");
  if (init.port) {
    auto value = process(*init.port, kind, [&](std::string_view port) { return canonicalize_port(port, protocol); });
    if (!value) return std::unexpected(value.error());
    result.port = std::move(*value);
  }
  if (init.pathname) {
    std::string pathname = *init.pathname;
    // A relative pathname is joined to the base path's directory: base "/a/b" and pathname "c"
    // give "/a/c". The base part is escaped for a pattern. A base path without '/', or an opaque
    // base path, leaves the pathname as given.
    if (base && !base->has_opaque_path() && !is_absolute_pathname(pathname, kind)) {
      const std::string base_path = base_url_text(base->pathname(), kind);
      const auto slash = base_path.rfind('/');
      if (slash != std::string::npos) pathname = base_path.substr(0, slash + 1) + pathname;
    }
    auto value = process(pathname, kind, [&](std::string_view path) {
      // An empty or special protocol gets hierarchical path canonicalisation; any other protocol
      // gets opaque path canonicalisation.
      if (protocol.empty() || is_special_scheme_name(protocol)) return canonicalize_pathname(path);
      return canonicalize_opaque_pathname(path);
    });
    if (!value) return std::unexpected(value.error());
    result.pathname = std::move(*value);
  }
  if (init.search) {
    // Only one leading '?' (or '#' for the hash) is removed before canonicalising.
    auto value = process(strip_leading(*init.search, '?'), kind, canonicalize_search);
    if (!value) return std::unexpected(value.error());
    result.search = std::move(*value);
  }
  if (init.hash) {
    auto value = process(strip_leading(*init.hash, '#'), kind, canonicalize_hash);
    if (!value) return std::unexpected(value.error());
    result.hash = std::move(*value);
  }
  return result;
}

}  // namespace corvel::url_pattern_detail
