#pragma once
// One compiled component of a URL pattern: its normalised pattern string, its
// group names, and its matchers.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/regex.hpp"
#include "corvel/url_pattern.hpp"
#include "part_matcher.hpp"
#include "pattern_parser.hpp"

namespace corvel {

class UrlPattern::Component {
 public:
  static std::expected<std::shared_ptr<const Component>, std::string> compile(
      std::string_view input, const url_pattern_detail::EncodingCallback& encode,
      const url_pattern_detail::PatternOptions& options);

  const std::string& pattern_string() const { return pattern_string_; }
  const std::vector<std::string>& group_names() const { return group_names_; }
  bool has_regexp_groups() const { return has_regexp_groups_; }

  bool test(std::string_view input) const;
  // One span per group name on a match; a group that did not take part is
  // nullopt.
  std::optional<std::vector<std::optional<RegexCapture>>> exec(std::string_view input) const;

  Component(std::string pattern_string, std::vector<std::string> group_names, bool has_regexp_groups,
            std::optional<url_pattern_detail::PartMatcher> direct, Regex regex)
      : pattern_string_(std::move(pattern_string)),
        group_names_(std::move(group_names)),
        has_regexp_groups_(has_regexp_groups),
        direct_(std::move(direct)),
        regex_(std::move(regex)) {}

 private:
  std::string pattern_string_;
  std::vector<std::string> group_names_;
  bool has_regexp_groups_;
  // Present when the component has no regexp groups; the regular expression
  // then serves only when the direct matcher gives up.
  std::optional<url_pattern_detail::PartMatcher> direct_;
  Regex regex_;
};

}  // namespace corvel
