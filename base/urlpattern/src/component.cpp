/*
 * Compiles one component's pattern text into parts, then into a generated regular expression with
 * its group names and an optional direct matcher built from the same parts. All of it is kept in a
 * shared immutable Component. test and exec first try the direct matcher. The regular expression
 * runs only when that matcher is absent or reports gave_up.
 */
#include "component.hpp"

#include <algorithm>

namespace corvel {

using url_pattern_detail::PartMatcher;
using url_pattern_detail::PartType;

std::expected<std::shared_ptr<const UrlPattern::Component>, std::string> UrlPattern::Component::compile(
    std::string_view input, const url_pattern_detail::EncodingCallback& encode,
    const url_pattern_detail::PatternOptions& options) {
  auto parts = url_pattern_detail::parse_pattern_string(input, options, encode);
  // Parse errors from the pattern parser propagate unchanged as the message.
  if (!parts) return std::unexpected(parts.error());
  auto generated = url_pattern_detail::generate_regexp(*parts, options);
  // Custom groups must be valid regular expressions even when the direct
  // matcher will serve, so the expression is always compiled.
  auto regex = Regex::compile(generated.source, RegexFlags{options.ignore_case});
  if (!regex) return std::unexpected(regex.error().message);
  // Each group name must map to exactly one capture. A capture nested inside a custom group would
  // shift that mapping, so a count mismatch is refused.
  if (regex->capture_count() != generated.names.size()) {
    return std::unexpected(std::string("capturing groups inside a regular expression group are not supported"));
  }
  const bool has_regexp_groups =
      std::any_of(parts->begin(), parts->end(), [](const auto& part) { return part.type == PartType::regexp; });
  return std::make_shared<const Component>(url_pattern_detail::generate_pattern_string(*parts, options),
                                           std::move(generated.names), has_regexp_groups,
                                           PartMatcher::build(*parts, options), std::move(*regex));
}

bool UrlPattern::Component::test(std::string_view input) const {
  if (direct_) {
    switch (direct_->match(input, {})) {
      case PartMatcher::Outcome::match:
        return true;
      case PartMatcher::Outcome::no_match:
        return false;
      case PartMatcher::Outcome::gave_up:
        break;
    }
  }
  return regex_.test(input);
}

std::optional<std::vector<std::optional<RegexCapture>>> UrlPattern::Component::exec(std::string_view input) const {
  // One empty slot per group name, pre-filled as nullopt. The direct matcher writes spans into
  // these slots in place.
  std::vector<std::optional<RegexCapture>> groups(group_names_.size());
  if (direct_) {
    switch (direct_->match(input, groups)) {
      case PartMatcher::Outcome::match:
        return groups;
      case PartMatcher::Outcome::no_match:
        return std::nullopt;
      case PartMatcher::Outcome::gave_up:
        break;
    }
  }
  auto captures = regex_.exec(input);
  if (!captures) return std::nullopt;
  // Capture 0 is the whole match and is skipped. Captures 1 onward line up with group_names_,
  // which the count check at compile time guarantees, so the copy fits.
  std::copy(captures->begin() + 1, captures->end(), groups.begin());
  return groups;
}

}  // namespace corvel
