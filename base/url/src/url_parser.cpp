// The basic URL parser: one pass of the URL Standard's state machine over the
// input bytes. All delimiters are ASCII, so the machine walks UTF-8 bytes
// (the input is made well-formed first) and percent-encodes non-ASCII bytes
// exactly as it would encode their code points. Every state does constant
// work per byte apart from path shortening, which removes what it scans, so
// parsing is linear in the input.
#include "corvel/code_points.hpp"
#include "url_parser.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "corvel/text.hpp"
#include "host.hpp"
#include "unicode.hpp"
#include "url_chars.hpp"

namespace corvel {
namespace {

// A file URL's host "localhost" is its empty host.
std::string file_url_host(std::string host) { return host == "localhost" ? std::string{} : std::move(host); }

using url_chars::is_alpha;
using url_chars::is_alphanumeric;
using url_chars::is_digit;

// UrlState exposes only the states a setter may start in, and to_state maps each of them here.
enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  hostname,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

State to_state(UrlState state) {
  switch (state) {
    case UrlState::scheme_start:
      return State::scheme_start;
    case UrlState::host:
      return State::host;
    case UrlState::hostname:
      return State::hostname;
    case UrlState::port:
      return State::port;
    case UrlState::path_start:
      return State::path_start;
    case UrlState::opaque_path:
      return State::opaque_path;
    case UrlState::query:
      return State::query;
    case UrlState::fragment:
      return State::fragment;
  }
  // This is reached only for a value outside the UrlState enumerators.
  return State::scheme_start;
}

// kEof is -1, which is distinct from every byte because at() returns bytes as 0 to 255.
constexpr int kEof = -1;

// This covers the C0 controls and space, the set trimmed from both ends of a fresh parse.
bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// "%2e" is matched case-insensitively, so "%2E" is a single-dot segment too.
bool is_single_dot_segment(std::string_view s) { return s == "." || url_chars::ascii_iequals(s, "%2e"); }

bool is_double_dot_segment(std::string_view s) {
  return s == ".." || url_chars::ascii_iequals(s, ".%2e") || url_chars::ascii_iequals(s, "%2e.") ||
         url_chars::ascii_iequals(s, "%2e%2e");
}

}  // namespace

// Machine holds the cursor and scratch state for one parse and writes results straight into the
// referenced Url.
class UrlParser::Machine {
 public:
  Machine(std::string_view input, const Url* base, Url& url, std::optional<UrlState> state_override)
      : input_(input), base_(base), url_(url), override_(state_override) {}

  std::expected<void, UrlError> run();

 private:
  std::expected<void, UrlError> fail(std::string_view what) const {
    return std::unexpected(UrlError{"invalid URL: " + std::string(what)});
  }
  int at(std::ptrdiff_t i) const {
    // An index outside the input, including -1 after a restart from the beginning, reads as kEof.
    return i >= 0 && static_cast<std::size_t>(i) < input_.size() ? static_cast<unsigned char>(input_[i]) : kEof;
  }
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(pointer_ + 1);
    return next < input_.size() ? input_.substr(next) : std::string_view();
  }
  std::string_view rest_from_pointer() const {
    const auto here = static_cast<std::size_t>(pointer_);
    return here < input_.size() ? input_.substr(here) : std::string_view();
  }
  bool special() const { return url_.special_; }
  bool is_slash(int c) const { return c == '/' || (special() && c == '\\'); }
  bool ends_authority(int c) const { return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\'); }
  bool has_override() const { return override_.has_value(); }
  bool includes_credentials() const { return !url_.username_.empty() || !url_.password_.empty(); }

  // The bytes from the pointer on for which `ordinary` holds, consumed at
  // once: states handle such runs byte by byte identically, so they take the
  // whole run and leave the pointer on its last byte.
  template <typename Predicate>
  std::string_view take_run(Predicate ordinary) {
    // Callers make sure the byte at the pointer is ordinary whenever a non-empty run is needed. An
    // empty run leaves the pointer one before start, so run()'s increment reads that byte again.
    const auto start = static_cast<std::size_t>(pointer_);
    std::size_t end = start;
    while (end < input_.size() && ordinary(input_[end])) {
      ++end;
    }
    // The pointer is left on the last byte of the run, so run()'s increment lands on the first
    // byte after it.
    pointer_ = static_cast<std::ptrdiff_t>(end) - 1;
    return input_.substr(start, end - start);
  }

  // Goes to `next` and reads the current byte again there.
  void reconsume(State next) {
    state_ = next;
    // run() increments the pointer after every step, so this decrement makes the next state read
    // the same byte.
    --pointer_;
  }
  void start_query() {
    url_.query_.emplace();
    state_ = State::query;
  }
  void start_fragment() {
    url_.fragment_.emplace();
    state_ = State::fragment;
  }
  // "//" skips to the authority; anything else is read again in `otherwise`.
  void expect_two_slashes(int c, State otherwise) {
    // With the pointer on the first '/' and another '/' next, the second slash is skipped here and
    // the first is consumed by run().
    if (c == '/' && remaining().starts_with('/')) {
      state_ = State::special_authority_ignore_slashes;
      ++pointer_;
    } else {
      reconsume(otherwise);
    }
  }

  void set_scheme(std::string_view scheme) {
    url_.scheme_.assign(scheme);
    url_.special_ = is_special_scheme(scheme);
  }
  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
  }

  // Path helpers over the "/segment" string representation.
  bool path_has_single_segment() const { return !url_.path_.empty() && url_.path_.find('/', 1) == std::string::npos; }
  static std::string_view first_segment(std::string_view path) {
    if (path.empty()) {
      return {};
    }
    const std::size_t end = path.find('/', 1);
    // For example, "/C:/x" gives "C:" and "/a" gives "a".
    return path.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
  }
  void append_segment(std::string_view segment) {
    url_.path_ += '/';
    url_.path_ += segment;
  }
  // A file URL whose path is only a normalised drive letter such as "/C:" keeps it. Otherwise the
  // last segment is dropped, so "/a/b" becomes "/a" and "/a" becomes "". An empty path is left as
  // it is.
  void shorten_path() {
    if (url_.scheme_ == "file" && path_has_single_segment() &&
        url_chars::is_normalized_windows_drive_letter(first_segment(url_.path_))) {
      return;
    }
    const std::size_t last = url_.path_.rfind('/');
    if (last != std::string::npos) {
      url_.path_.resize(last);
    }
  }

  std::expected<void, UrlError> step(int c);
  std::expected<void, UrlError> scheme_state(int c);
  std::expected<void, UrlError> authority_state(int c);
  std::expected<void, UrlError> host_state(int c);
  std::expected<void, UrlError> port_state(int c);
  std::expected<void, UrlError> file_state(int c);
  std::expected<void, UrlError> file_host_state(int c);
  void path_state(int c);
  void opaque_path_state(int c);

  std::string_view input_;
  const Url* base_;
  Url& url_;
  std::optional<UrlState> override_;
  State state_ = State::scheme_start;
  std::ptrdiff_t pointer_ = 0;
  // Scratch text that the scheme, authority, host, file host, path and query states each use in
  // turn. Every state clears it before handing over, except file host when a drive letter goes on
  // to the path.
  std::string buffer_;
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  // Set by the first ':' among the credentials, after which bytes go to the password instead of
  // the username.
  bool password_token_seen_ = false;
  // Accumulates port digits, capped at 65536 so that long digit strings cannot overflow.
  std::uint32_t port_value_ = 0;
  bool port_digits_seen_ = false;
  bool done_ = false;  // a "return" of the algorithm without failure
};

std::expected<void, UrlError> UrlParser::Machine::run() {
  // A setter starts in its own state. A fresh parse starts at scheme start.
  state_ = override_ ? to_state(*override_) : State::scheme_start;
  const auto size = static_cast<std::ptrdiff_t>(input_.size());
  while (true) {
    const int c = at(pointer_);
    if (auto result = step(c); !result) {
      return result;
    }
    // pointer_ >= size means the step for the kEof position has just run. done_ ends the parse
    // early without an error.
    if (done_ || pointer_ >= size) {
      return {};
    }
    ++pointer_;
  }
}

std::expected<void, UrlError> UrlParser::Machine::step(int c) {
  switch (state_) {
    case State::scheme_start:
      // The scheme is lowercased as it is collected, so "HTTP:" gives "http".
      if (c != kEof && is_alpha(static_cast<char>(c))) {
        buffer_ += url_chars::to_lower(static_cast<char>(c));
        state_ = State::scheme;
      } else if (!has_override()) {
        reconsume(State::no_scheme);
      } else {
        return fail("scheme must start with a letter");
      }
      return {};

    case State::scheme:
      return scheme_state(c);

    case State::no_scheme:
      // A base with an opaque path only accepts a reference that is just a fragment, such as "#x".
      if (base_ == nullptr || (base_->opaque_path_ && c != '#')) {
        return fail("relative URL without a base");
      }
      if (base_->opaque_path_ && c == '#') {
        set_scheme(base_->scheme_);
        url_.path_ = base_->path_;
        url_.opaque_path_ = true;
        url_.query_ = base_->query_;
        start_fragment();
      } else if (base_->scheme_ != "file") {
        reconsume(State::relative);
      } else {
        reconsume(State::file);
      }
      return {};

    case State::special_relative_or_authority:
      expect_two_slashes(c, State::relative);
      return {};

    case State::path_or_authority:
      if (c == '/') {
        state_ = State::authority;
      } else {
        reconsume(State::path);
      }
      return {};

    case State::relative:
      // The relative state takes the base's scheme and reads the rest of the reference against the
      // base.
      set_scheme(base_->scheme_);
      if (is_slash(c)) {
        state_ = State::relative_slash;
      } else {
        copy_authority_from_base();
        url_.path_ = base_->path_;
        url_.query_ = base_->query_;
        if (c == '?') {
          start_query();
        } else if (c == '#') {
          start_fragment();
        } else if (c != kEof) {
          url_.query_.reset();
          // For example, base path "/a/b" and input "c" shorten the path to "/a", and the path
          // state then appends "/c".
          shorten_path();
          reconsume(State::path);
        }
      }
      return {};

    case State::relative_slash:
      if (special() && (c == '/' || c == '\\')) {
        state_ = State::special_authority_ignore_slashes;
      } else if (c == '/') {
        state_ = State::authority;
      } else {
        copy_authority_from_base();
        reconsume(State::path);
      }
      return {};

    case State::special_authority_slashes:
      expect_two_slashes(c, State::special_authority_ignore_slashes);
      return {};

    case State::special_authority_ignore_slashes:
      // Any number of '/' and '\' bytes are skipped, and the first other byte starts the
      // authority.
      if (c != '/' && c != '\\') {
        reconsume(State::authority);
      }
      return {};

    case State::authority:
      return authority_state(c);

    case State::host:
    case State::hostname:
      return host_state(c);

    case State::port:
      return port_state(c);

    case State::file:
      return file_state(c);

    case State::file_slash:
      if (c == '/' || c == '\\') {
        state_ = State::file_host;
      } else {
        if (base_ != nullptr && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          const std::string_view base_first = first_segment(base_->path_);
          if (!url_chars::starts_with_windows_drive_letter(rest_from_pointer()) && !base_->path_.empty() &&
              url_chars::is_normalized_windows_drive_letter(base_first)) {
            append_segment(base_first);
          }
        }
        reconsume(State::path);
      }
      return {};

    case State::file_host:
      return file_host_state(c);

    case State::path_start:
      if (special()) {
        state_ = State::path;
        if (c != '/' && c != '\\') {
          --pointer_;
        }
      } else if (!has_override() && c == '?') {
        start_query();
      } else if (!has_override() && c == '#') {
        start_fragment();
      } else if (c != kEof) {
        state_ = State::path;
        if (c != '/') {
          --pointer_;
        }
      } else if (has_override() && !url_.host_) {
        append_segment("");
      }
      return {};

    case State::path:
      path_state(c);
      return {};

    case State::opaque_path:
      opaque_path_state(c);
      return {};

    case State::query:
      if ((!has_override() && c == '#') || c == kEof) {
        // The raw query text is encoded once it is complete, with a different percent-encode set
        // for special and non-special schemes.
        append_percent_encoded(*url_.query_, buffer_,
                               special() ? PercentEncodeSet::special_query : PercentEncodeSet::query);
        buffer_.clear();
        if (c == '#') {
          start_fragment();
        }
      } else if (c != kEof) {
        const bool stop_at_hash = !has_override();
        // With a state override, '#' is ordinary query text, because only the query is being set.
        buffer_ += take_run([stop_at_hash](char b) { return !(stop_at_hash && b == '#'); });
      }
      return {};

    case State::fragment:
      if (c != kEof) {
        // The fragment encodes everything left in one run. Nothing ends it but the end of the
        // input.
        append_percent_encoded(*url_.fragment_, take_run([](char) { return true; }), PercentEncodeSet::fragment);
      }
      return {};
  }
  return {};
}

std::expected<void, UrlError> UrlParser::Machine::scheme_state(int c) {
  const auto ch = static_cast<char>(c);
  if (c != kEof && (is_alphanumeric(ch) || ch == '+' || ch == '-' || ch == '.')) {
    buffer_ += url_chars::to_lower(ch);
    return {};
  }
  if (c == ':') {
    if (has_override()) {
      // A setter cannot switch between special and non-special schemes, cannot make a URL with
      // credentials or a port a file URL, and cannot change a file URL with an empty host. In each
      // of these cases the parse ends without changing the URL.
      const bool buffer_special = is_special_scheme(buffer_);
      if (special() != buffer_special) {
        done_ = true;
        return {};
      }
      if ((includes_credentials() || url_.port_) && buffer_ == "file") {
        done_ = true;
        return {};
      }
      if (url_.scheme_ == "file" && url_.host_ && url_.host_->empty()) {
        done_ = true;
        return {};
      }
    }
    set_scheme(buffer_);
    if (has_override()) {
      if (url_.port_ && url_.port_ == default_port(url_.scheme_)) {
        url_.port_.reset();
      }
      // A special URL turned into a file URL takes the host that parsing
      // its href would give (as WebKit does), so that the href reads back
      // as itself.
      if (url_.scheme_ == "file" && url_.host_) {
        url_.host_ = file_url_host(std::move(*url_.host_));
      }
      done_ = true;
      return {};
    }
    buffer_.clear();
    if (url_.scheme_ == "file") {
      state_ = State::file;
    } else if (special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
      state_ = State::special_relative_or_authority;
    } else if (special()) {
      state_ = State::special_authority_slashes;
    } else if (remaining().starts_with('/')) {
      state_ = State::path_or_authority;
      ++pointer_;
    } else {
      // With no slash after the scheme, as in "mailto:x", the rest is an opaque path.
      url_.path_.clear();
      url_.opaque_path_ = true;
      state_ = State::opaque_path;
    }
    return {};
  }
  if (!has_override()) {
    buffer_.clear();
    state_ = State::no_scheme;
    // The input had no scheme, so parsing restarts from byte 0 in the no-scheme state. The -1
    // becomes 0 after run()'s increment, so "a/b" is read whole as a relative reference.
    pointer_ = -1;
    return {};
  }
  return fail("invalid character in scheme");
}

std::expected<void, UrlError> UrlParser::Machine::authority_state(int c) {
  if (c == '@') {
    if (at_sign_seen_) {
      // A later '@' means the earlier '@' belonged to the credentials, so it is put back as "%40"
      // in front of the next part. For example, in "a@b@h" the text "a" is taken at the first '@'
      // and "%40b" at the second.
      buffer_.insert(0, "%40");
    }
    at_sign_seen_ = true;
    for (const char byte : buffer_) {
      // Only the first ':' across all the credential text splits the username from the password.
      // Any later ':' bytes are encoded into the password.
      if (byte == ':' && !password_token_seen_) {
        password_token_seen_ = true;
        continue;
      }
      std::string& target = password_token_seen_ ? url_.password_ : url_.username_;
      append_percent_encoded(target, std::string_view(&byte, 1), PercentEncodeSet::userinfo);
    }
    buffer_.clear();
    return {};
  }
  if (ends_authority(c)) {
    if (at_sign_seen_ && buffer_.empty()) {
      return fail("credentials without a host");
    }
    // The pointer rewinds to the start of the buffered text so that the host state reparses it.
    // The extra 1 accounts for run()'s increment. For example, in "h/x" the pointer moves from '/'
    // back before 'h'.
    pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
    buffer_.clear();
    state_ = State::host;
    return {};
  }
  buffer_ += take_run([this](char b) { return b != '@' && !ends_authority(static_cast<unsigned char>(b)); });
  return {};
}

std::expected<void, UrlError> UrlParser::Machine::host_state(int c) {
  if (has_override() && url_.scheme_ == "file") {
    // A host setter on a file URL hands the same byte over to the file host state.
    --pointer_;
    state_ = State::file_host;
    return {};
  }
  // A ':' inside brackets belongs to an IPv6 address such as "[::1]". Only a ':' outside brackets
  // starts the port.
  if (c == ':' && !inside_brackets_) {
    if (buffer_.empty()) {
      return fail("missing host");
    }
    // The hostname setter rejects any input that has a port.
    if (override_ == UrlState::hostname) {
      return fail("port given where only a host name is allowed");
    }
    auto host = url_host::parse(buffer_, !special());
    if (!host) {
      return std::unexpected(host.error());
    }
    url_.host_ = std::move(*host);
    buffer_.clear();
    state_ = State::port;
    return {};
  }
  if (ends_authority(c)) {
    --pointer_;
    if (special() && buffer_.empty()) {
      return fail("missing host");
    }
    // A setter cannot empty the host of a URL that has credentials or a port.
    if (has_override() && buffer_.empty() && (includes_credentials() || url_.port_)) {
      return fail("cannot remove the host of a URL with credentials or a port");
    }
    auto host = url_host::parse(buffer_, !special());
    if (!host) {
      return std::unexpected(host.error());
    }
    url_.host_ = std::move(*host);
    buffer_.clear();
    state_ = State::path_start;
    // The host and hostname setters stop once the host is stored.
    if (has_override()) {
      done_ = true;
    }
    return {};
  }
  if (c == '[') {
    inside_brackets_ = true;
  } else if (c == ']') {
    inside_brackets_ = false;
  }
  buffer_ += static_cast<char>(c);
  if (c != '[' && c != ']') {
    // The byte at the pointer is already buffered, so the run starts just after it. If that run is
    // empty, the pointer returns to the same byte.
    ++pointer_;
    buffer_ += take_run(
        [this](char b) { return b != ':' && b != '[' && b != ']' && !ends_authority(static_cast<unsigned char>(b)); });
  }
  return {};
}

std::expected<void, UrlError> UrlParser::Machine::port_state(int c) {
  if (c != kEof && is_digit(static_cast<char>(c))) {
    // Saturated, so that any number of digits (leading zeros included) fits.
    port_value_ = std::min<std::uint32_t>(port_value_ * 10 + static_cast<std::uint32_t>(c - '0'), 65536);
    port_digits_seen_ = true;
    return {};
  }
  // With a setter, any non-digit ends the port, so "8080abc" sets port 8080.
  if (ends_authority(c) || has_override()) {
    if (port_digits_seen_) {
      if (port_value_ > 65535) {
        return fail("port out of range");
      }
      const auto port = static_cast<std::uint16_t>(port_value_);
      if (default_port(url_.scheme_) == port) {
        url_.port_.reset();
      } else {
        url_.port_ = port;
      }
      port_value_ = 0;
      port_digits_seen_ = false;
      if (has_override()) {
        done_ = true;
        return {};
      }
    }
    // A setter whose value starts with a non-digit fails and leaves the port unchanged.
    if (has_override()) {
      return fail("port is not a number");
    }
    reconsume(State::path_start);
    return {};
  }
  return fail("invalid character in port");
}

std::expected<void, UrlError> UrlParser::Machine::file_state(int c) {
  set_scheme("file");
  // A file URL always has a host, which starts out empty.
  url_.host_.emplace();
  if (c == '/' || c == '\\') {
    state_ = State::file_slash;
    return {};
  }
  if (base_ != nullptr && base_->scheme_ == "file") {
    url_.host_ = base_->host_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    if (c == '?') {
      start_query();
    } else if (c == '#') {
      start_fragment();
    } else if (c != kEof) {
      url_.query_.reset();
      // A reference that starts with a drive letter replaces the base path, while anything else
      // shortens it. For example, with base path "/C:/a/b", "x" becomes "/C:/a/x" and "D:/y"
      // becomes "/D:/y".
      if (!url_chars::starts_with_windows_drive_letter(rest_from_pointer())) {
        shorten_path();
      } else {
        url_.path_.clear();
      }
      reconsume(State::path);
    }
    return {};
  }
  reconsume(State::path);
  return {};
}

std::expected<void, UrlError> UrlParser::Machine::file_host_state(int c) {
  if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
    --pointer_;
    if (!has_override() && url_chars::is_windows_drive_letter(buffer_)) {
      // The buffer is kept: the path state continues with it.
      state_ = State::path;
    } else if (buffer_.empty()) {
      url_.host_.emplace();
      if (has_override()) {
        done_ = true;
        return {};
      }
      state_ = State::path_start;
    } else {
      auto host = url_host::parse(buffer_, !special());
      if (!host) {
        return std::unexpected(host.error());
      }
      // file_url_host turns a "localhost" host into the empty host.
      url_.host_ = file_url_host(std::move(*host));
      if (has_override()) {
        done_ = true;
        return {};
      }
      buffer_.clear();
      state_ = State::path_start;
    }
    return {};
  }
  buffer_ += static_cast<char>(c);
  return {};
}

void UrlParser::Machine::path_state(int c) {
  const bool slash = c == '/' || (special() && c == '\\');
  if (c == kEof || slash || (!has_override() && (c == '?' || c == '#'))) {
    // ".." removes the previous segment, and when it ends the path it leaves a trailing slash. For
    // example, "/a/b/.." gives "/a/" and "/a/b/../c" gives "/a/c".
    if (is_double_dot_segment(buffer_)) {
      shorten_path();
      if (!slash) {
        append_segment("");
      }
    } else if (is_single_dot_segment(buffer_)) {
      if (!slash) {
        append_segment("");
      }
    } else {
      // A drive letter as the first segment of a file URL is normalised, so "C|" becomes "C:".
      if (url_.scheme_ == "file" && url_.path_.empty() && url_chars::is_windows_drive_letter(buffer_)) {
        buffer_[1] = ':';
      }
      append_segment(buffer_);
    }
    buffer_.clear();
    if (c == '?') {
      start_query();
    } else if (c == '#') {
      start_fragment();
    }
    return;
  }
  const bool stop_at_query = !has_override();
  // Segment bytes are percent-encoded into the buffer as they arrive, which is why the dot segment
  // tests also accept the "%2e" forms.
  append_percent_encoded(buffer_, take_run([this, stop_at_query](char b) {
                           return b != '/' && !(special() && b == '\\') && !(stop_at_query && (b == '?' || b == '#'));
                         }),
                         PercentEncodeSet::path);
}

void UrlParser::Machine::opaque_path_state(int c) {
  if (c == '?') {
    start_query();
  } else if (c == '#') {
    start_fragment();
  } else if (c == ' ') {
    // A space right before the query or fragment is encoded so that the
    // opaque path never ends in a space that a serialiser could drop.
    const std::string_view rest = remaining();
    // For example, "a b" keeps its space, while in "a ?q" the space becomes "%20".
    url_.path_ += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
  } else if (c != kEof) {
    append_percent_encoded(url_.path_, take_run([](char b) { return b != '?' && b != '#' && b != ' '; }),
                           PercentEncodeSet::c0_control);
  }
}

namespace {

// Strips leading and trailing C0 controls and spaces (only for a fresh
// parse), removes tabs and newlines, and makes the bytes well-formed UTF-8.
std::string_view prepare_input(std::string_view input, bool trim, std::string& storage) {
  // Only a fresh parse is trimmed. Setter values keep their leading and trailing spaces and
  // controls.
  if (trim) {
    while (!input.empty() && is_c0_or_space(input.front())) {
      input.remove_prefix(1);
    }
    while (!input.empty() && is_c0_or_space(input.back())) {
      input.remove_suffix(1);
    }
  }
  bool has_tab_or_newline = false;
  bool ascii = true;
  for (const char c : input) {
    has_tab_or_newline = has_tab_or_newline || is_tab_or_newline(c);
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  // The UTF-8 check runs only when a byte above 0x7F is present.
  const bool valid = ascii || text::is_valid_utf8(input);
  // In the common case the input is returned as a view with no copy.
  if (!has_tab_or_newline && valid) {
    return input;
  }
  // Invalid UTF-8 is rewritten as well-formed UTF-8 before the tabs and newlines are removed.
  storage = valid ? std::string(input) : code_points::to_valid_utf8(input);
  std::erase_if(storage, is_tab_or_newline);
  return storage;
}

}  // namespace

std::expected<void, UrlError> UrlParser::run(std::string_view input, const Url* base, Url& url,
                                             std::optional<UrlState> state_override) {
  // storage outlives the machine, because prepared may be a view into it.
  std::string storage;
  const std::string_view prepared = prepare_input(input, !state_override.has_value(), storage);
  Machine machine(prepared, base, url, state_override);
  return machine.run();
}

}  // namespace corvel
