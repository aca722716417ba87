#pragma once
// Pattern strings: parsing into a part list, and generating the equivalent
// regular expression and the normalised pattern string from a part list.

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel::url_pattern_detail {

enum class PartType { fixed_text, regexp, segment_wildcard, full_wildcard };
enum class PartModifier { none, optional, zero_or_more, one_or_more };

struct Part {
  PartType type = PartType::fixed_text;
  std::string value;  // fixed text, or the regular expression of a regexp part
  PartModifier modifier = PartModifier::none;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct PatternOptions {
  char delimiter = 0;  // segment separator, 0 for none
  char prefix = 0;     // automatic prefix of a group, 0 for none
  bool ignore_case = false;
};

inline constexpr PatternOptions default_options{};
inline constexpr PatternOptions hostname_options{'.', 0, false};
inline constexpr PatternOptions pathname_options{'/', '/', false};

// Validates and encodes a piece of fixed text; the error is a message.
using EncodingCallback = std::function<std::expected<std::string, std::string>(std::string_view)>;

std::expected<std::vector<Part>, std::string> parse_pattern_string(std::string_view input,
                                                                   const PatternOptions& options,
                                                                   const EncodingCallback& encode);

struct GeneratedRegexp {
  std::string source;
  std::vector<std::string> names;
};
GeneratedRegexp generate_regexp(const std::vector<Part>& parts, const PatternOptions& options);
std::string generate_pattern_string(const std::vector<Part>& parts, const PatternOptions& options);

std::string escape_pattern_string(std::string_view input);
std::string escape_regexp_string(std::string_view input);
std::string segment_wildcard_regexp(const PatternOptions& options);
inline constexpr std::string_view full_wildcard_regexp = ".*";

}  // namespace corvel::url_pattern_detail
