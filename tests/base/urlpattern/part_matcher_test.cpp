// The direct matcher stands in for the generated regular expression of a
// component without regexp groups, so both must agree on every input: on
// whether it matches and on every group. Random part lists and inputs from a
// small alphabet (with the separators that matter) compare the two.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "corvel/regex.hpp"
#include "part_matcher.hpp"
#include "pattern_parser.hpp"

namespace corvel::url_pattern_detail {
namespace {

std::expected<std::string, std::string> keep(std::string_view text) { return std::string(text); }

std::string random_pattern(std::mt19937& random) {
  static const char* pieces[] = {"a",    "b",   "/",     ".",     "ab",   ":x",     ":y",  "*",
                                 "(.*)", "{a}", "{/:z}", "{:w.}", "{.*}", "{ab:v}", "{/*}"};
  static const char* modifiers[] = {"", "", "", "?", "*", "+"};
  std::string pattern;
  const int count = std::uniform_int_distribution<int>(1, 4)(random);
  for (int i = 0; i < count; ++i) {
    std::string piece = pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    // Names must stay unique within a pattern.
    for (char& c : piece) {
      if (c == 'x' || c == 'y' || c == 'z' || c == 'w' || c == 'v') c = static_cast<char>('p' + i);
    }
    pattern += piece;
    const bool can_modify = piece.front() == ':' || piece.front() == '{' || piece == "*" || piece == "(.*)";
    if (can_modify)
      pattern += modifiers[std::uniform_int_distribution<std::size_t>(0, std::size(modifiers) - 1)(random)];
  }
  return pattern;
}

std::string random_input(std::mt19937& random) {
  static const char* pieces[] = {"a", "b", "/", ".", "ab", "A", "\n", "\xC3\xA9"};
  std::string input;
  const int count = std::uniform_int_distribution<int>(0, 7)(random);
  for (int i = 0; i < count; ++i)
    input += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
  return input;
}

std::string describe(const std::optional<std::vector<std::optional<RegexCapture>>>& groups) {
  if (!groups) return "no match";
  std::string out = "match";
  for (const auto& g : *groups) out += g ? " [" + std::to_string(g->begin) + "," + std::to_string(g->end) + ")" : " -";
  return out;
}

TEST(PartMatcher, AgreesWithTheGeneratedRegularExpression) {
  std::mt19937 random(20240531);
  const PatternOptions option_sets[] = {pathname_options, hostname_options, default_options,
                                        PatternOptions{'/', '/', true}};
  int compared = 0;
  for (int round = 0; round < 3000; ++round) {
    const PatternOptions& options = option_sets[round % std::size(option_sets)];
    const std::string pattern = random_pattern(random);
    const auto parts = parse_pattern_string(pattern, options, keep);
    if (!parts) continue;
    const auto matcher = PartMatcher::build(*parts, options);
    ASSERT_TRUE(matcher) << pattern;
    const auto generated = generate_regexp(*parts, options);
    const auto regex = Regex::compile(generated.source, RegexFlags{options.ignore_case});
    ASSERT_TRUE(regex) << generated.source;
    for (int i = 0; i < 20; ++i) {
      const std::string input = random_input(random);
      std::vector<std::optional<RegexCapture>> groups(generated.names.size());
      const auto outcome = matcher->match(input, groups);
      if (outcome == PartMatcher::Outcome::gave_up) continue;
      std::optional<std::vector<std::optional<RegexCapture>>> direct;
      if (outcome == PartMatcher::Outcome::match) direct = groups;
      std::optional<std::vector<std::optional<RegexCapture>>> expected;
      if (const auto captures = regex->exec(input)) expected.emplace(captures->begin() + 1, captures->end());
      EXPECT_EQ(describe(direct), describe(expected))
          << "pattern \"" << pattern << "\" (" << generated.source << ") on \"" << input << "\"";
      ++compared;
    }
  }
  EXPECT_GT(compared, 30000);
}

TEST(PartMatcher, GivesUpInsteadOfBacktrackingWithoutEnd) {
  // Many full wildcards in a row against text they can split in many ways.
  const auto parts = parse_pattern_string("*a*a*a*a*a*a*a*b", default_options, keep);
  ASSERT_TRUE(parts);
  const auto matcher = PartMatcher::build(*parts, default_options);
  ASSERT_TRUE(matcher);
  EXPECT_EQ(matcher->match(std::string(5000, 'a'), {}), PartMatcher::Outcome::gave_up);
}

TEST(PartMatcher, LeavesRegexpPartsToTheEngine) {
  const auto parts = parse_pattern_string("/:id(\\d+)", pathname_options, keep);
  ASSERT_TRUE(parts);
  EXPECT_FALSE(PartMatcher::build(*parts, pathname_options));
}

}  // namespace
}  // namespace corvel::url_pattern_detail
