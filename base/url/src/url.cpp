// The URL record's serialisation, origin, and the URL API's getters and
// setters.
#include "corvel/url.hpp"

#include "url_parser.hpp"

namespace corvel {
namespace {

// The username, password and port setters do nothing for a URL with no host, an empty host or the
// file scheme.
bool cannot_have_credentials_or_port(const Url& url) {
  return !url.has_host() || url.hostname().empty() || url.scheme() == "file";
}

bool has_tuple_origin(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

std::optional<std::string_view> view(const std::optional<std::string>& value) {
  return value ? std::optional<std::string_view>(*value) : std::nullopt;
}

}  // namespace

// No state override is passed, so the input is trimmed and parsed from the scheme start state.
std::expected<Url, UrlError> Url::parse(std::string_view input, const Url* base) {
  Url url;
  if (auto result = UrlParser::run(input, base, url, std::nullopt); !result) {
    return std::unexpected(std::move(result.error()));
  }
  return url;
}

// The base is parsed first, and its error is reported with a prefix. The input is then parsed
// against the parsed base.
std::expected<Url, UrlError> Url::parse(std::string_view input, std::string_view base) {
  const std::expected<Url, UrlError> base_url = parse(base);
  if (!base_url) {
    return std::unexpected(UrlError{"invalid base URL: " + base_url.error().message});
  }
  return parse(input, &*base_url);
}

std::string Url::href() const {
  std::string out;
  out.reserve(scheme_.size() + username_.size() + password_.size() + (host_ ? host_->size() : 0) + path_.size() +
              (query_ ? query_->size() : 0) + (fragment_ ? fragment_->size() : 0) + 16);
  out += scheme_;
  out += ':';
  if (host_) {
    out += "//";
    if (has_credentials()) {
      out += username_;
      // A password is written only when it is not empty, so an empty password drops its ':'
      // delimiter.
      if (!password_.empty()) {
        out += ':';
        out += password_;
      }
      out += '@';
    }
    out += *host_;
    if (port_) {
      out += ':';
      out += std::to_string(*port_);
    }
  } else if (!opaque_path_ && path_.starts_with("//")) {
    // Without the "/." the path's empty first segment would read as a host.
    out += "/.";
  }
  out += path_;
  if (query_) {
    out += '?';
    out += *query_;
  }
  if (fragment_) {
    out += '#';
    out += *fragment_;
  }
  return out;
}

std::string Url::origin() const {
  if (scheme_ == "blob") {
    const std::expected<Url, UrlError> inner = parse(pathname());
    if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) {
      return inner->origin();
    }
    return "null";
  }
  if (!has_tuple_origin(scheme_)) {
    return "null";
  }
  std::string out = scheme_ + "://" + host_.value_or("");
  // Only a non-default port appears, because the parser stores a scheme's default port as no port.
  if (port_) {
    out += ':';
    out += std::to_string(*port_);
  }
  return out;
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::host() const {
  if (!host_) {
    return {};
  }
  return port_ ? *host_ + ":" + std::to_string(*port_) : *host_;
}

std::string_view Url::hostname() const { return host_ ? std::string_view(*host_) : std::string_view(); }

std::string Url::port() const { return port_ ? std::to_string(*port_) : std::string(); }

// An empty query serialises like an absent one, while query() still tells them apart.
std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }

// An absent port falls back to the scheme's default port, which is nullopt for schemes that have
// none.
std::optional<std::uint16_t> Url::effective_port() const { return port_ ? port_ : default_port(scheme_); }

std::optional<std::string_view> Url::query() const { return view(query_); }

std::optional<std::string_view> Url::fragment() const { return view(fragment_); }

bool Url::is_same_origin(const Url& other) const {
  const std::string mine = origin();
  // A "null" origin is never same-origin with anything, not even an identical URL.
  return mine != "null" && mine == other.origin();
}

bool Url::equals(const Url& other, bool exclude_fragments) const {
  if (exclude_fragments) {
    // Without fragments the fields are compared one by one. With fragments the serialisations are
    // compared.
    return scheme_ == other.scheme_ && username_ == other.username_ && password_ == other.password_ &&
           host_ == other.host_ && port_ == other.port_ && path_ == other.path_ && query_ == other.query_ &&
           opaque_path_ == other.opaque_path_;
  }
  return href() == other.href();
}

std::expected<void, UrlError> Url::set_href(std::string_view value) {
  std::expected<Url, UrlError> parsed = parse(value);
  if (!parsed) {
    return std::unexpected(std::move(parsed.error()));
  }
  *this = std::move(*parsed);
  return {};
}

void Url::set_protocol(std::string_view value) {
  std::string input(value);
  // The ':' ends the scheme state's input. A failed override is ignored, because the setter has no
  // result.
  input += ':';
  (void)parse_with_state_override(input, UrlState::scheme_start);
}

void Url::set_username(std::string_view value) {
  if (cannot_have_credentials_or_port(*this)) {
    return;
  }
  username_ = percent_encode(value, PercentEncodeSet::userinfo);
}

void Url::set_password(std::string_view value) {
  if (cannot_have_credentials_or_port(*this)) {
    return;
  }
  password_ = percent_encode(value, PercentEncodeSet::userinfo);
}

void Url::set_host(std::string_view value) {
  // A URL with an opaque path keeps its host unchanged.
  if (opaque_path_) {
    return;
  }
  (void)parse_with_state_override(value, UrlState::host);
}

void Url::set_hostname(std::string_view value) {
  if (opaque_path_) {
    return;
  }
  (void)parse_with_state_override(value, UrlState::hostname);
}

void Url::set_port(std::string_view value) {
  if (cannot_have_credentials_or_port(*this)) {
    return;
  }
  if (value.empty()) {
    // An empty value removes the port without running the parser.
    port_.reset();
    return;
  }
  (void)parse_with_state_override(value, UrlState::port);
}

void Url::set_pathname(std::string_view value) {
  if (opaque_path_) {
    return;
  }
  // The path is cleared first because the path states only append segments.
  path_.clear();
  (void)parse_with_state_override(value, UrlState::path_start);
}

void Url::set_search(std::string_view value) {
  if (value.empty()) {
    query_.reset();
    return;
  }
  // One leading '?' is dropped. A value of just "?" gives an empty but present query.
  if (value.front() == '?') {
    value.remove_prefix(1);
  }
  // The query is made present and empty first, because the query state appends to *query_.
  query_.emplace();
  (void)parse_with_state_override(value, UrlState::query);
}

void Url::set_hash(std::string_view value) {
  if (value.empty()) {
    fragment_.reset();
    return;
  }
  if (value.front() == '#') {
    value.remove_prefix(1);
  }
  fragment_.emplace();
  (void)parse_with_state_override(value, UrlState::fragment);
}

std::expected<void, UrlError> Url::parse_with_state_override(std::string_view input, UrlState state) {
  // Parsing with no base and a state override edits this URL in place, and the input is not
  // trimmed.
  return UrlParser::run(input, nullptr, *this, state);
}

void Url::assign_scheme(std::string_view scheme) {
  scheme_.assign(scheme);
  special_ = is_special_scheme(scheme);
}

void Url::assign_opaque_path(std::string_view path) {
  // The opaque flag makes the host, hostname and pathname setters do nothing from then on.
  path_.assign(path);
  opaque_path_ = true;
}

void Url::assign_query(std::optional<std::string_view> query) {
  query_ = query ? std::optional<std::string>(std::in_place, *query) : std::nullopt;
}

void Url::assign_fragment(std::optional<std::string_view> fragment) {
  fragment_ = fragment ? std::optional<std::string>(std::in_place, *fragment) : std::nullopt;
}

// Special schemes change parsing, for example by treating '\' as '/' and requiring a host.
bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// http and ws default to 80, https and wss to 443, and ftp to 21. file and all other schemes have
// no default port.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") {
    return 80;
  }
  if (scheme == "https" || scheme == "wss") {
    return 443;
  }
  if (scheme == "ftp") {
    return 21;
  }
  return std::nullopt;
}

}  // namespace corvel
