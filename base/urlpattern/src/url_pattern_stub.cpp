// Placeholder so that dependent code links while the matcher is being written.
#include "corvel/url_pattern.hpp"

namespace corvel {
namespace {
UrlPatternError not_implemented() { return UrlPatternError{"URL patterns are not implemented yet"}; }
}  // namespace

class UrlPattern::Component {};

std::optional<std::string>& UrlPatternInit::operator[](UrlPatternComponent component) {
  std::optional<std::string>* fields[] = {&protocol, &username, &password, &hostname,
                                          &port,     &pathname, &search,   &hash};
  return *fields[static_cast<std::size_t>(component)];
}
const std::optional<std::string>& UrlPatternInit::operator[](UrlPatternComponent component) const {
  return const_cast<UrlPatternInit&>(*this)[component];
}
std::optional<std::string_view> UrlPatternComponentResult::group(std::string_view) const { return std::nullopt; }

UrlPattern::UrlPattern() = default;
UrlPattern::UrlPattern(UrlPattern&&) noexcept = default;
UrlPattern& UrlPattern::operator=(UrlPattern&&) noexcept = default;
UrlPattern::UrlPattern(const UrlPattern&) = default;
UrlPattern& UrlPattern::operator=(const UrlPattern&) = default;
UrlPattern::~UrlPattern() = default;

std::expected<UrlPattern, UrlPatternError> UrlPattern::create(const UrlPatternInput&, std::optional<std::string_view>,
                                                              UrlPatternOptions) {
  return std::unexpected(not_implemented());
}
std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(std::string_view, UrlPatternOptions) {
  return std::unexpected(not_implemented());
}
std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(std::string_view, std::string_view, UrlPatternOptions) {
  return std::unexpected(not_implemented());
}
std::expected<UrlPattern, UrlPatternError> UrlPattern::compile(const UrlPatternInit&, UrlPatternOptions) {
  return std::unexpected(not_implemented());
}
std::expected<UrlPattern, UrlPatternError> UrlPattern::compile_remote(std::string_view) {
  return std::unexpected(not_implemented());
}
bool UrlPattern::test(const Url&) const { return false; }
bool UrlPattern::test(std::string_view) const { return false; }
bool UrlPattern::test(std::string_view, std::string_view) const { return false; }
bool UrlPattern::test(const UrlPatternInit&) const { return false; }
std::optional<UrlPatternResult> UrlPattern::exec(const Url&) const { return std::nullopt; }
std::optional<UrlPatternResult> UrlPattern::exec(std::string_view) const { return std::nullopt; }
std::optional<UrlPatternResult> UrlPattern::exec(std::string_view, std::string_view) const { return std::nullopt; }
std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit&) const { return std::nullopt; }
std::expected<std::optional<UrlPatternResult>, UrlPatternError> UrlPattern::match(const UrlPatternInput&,
                                                                                  std::optional<std::string_view>) const {
  return std::unexpected(not_implemented());
}
std::string_view UrlPattern::component_pattern(UrlPatternComponent) const { return {}; }
bool UrlPattern::has_regexp_groups() const { return false; }

}  // namespace corvel
