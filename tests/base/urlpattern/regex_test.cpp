// The ECMAScript regular expression engine behind custom regexp groups:
// results must be the ones a JavaScript engine gives for the same pattern
// with the "v" flag (and "i" where marked).
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "corvel/code_points.hpp"
#include "corvel/ecmascript_unicode.hpp"
#include "corvel/regex.hpp"

namespace corvel {
namespace {

struct ExecCase {
  const char* pattern;
  const char* input;
  bool ignore_case;
  // Whole match then each group; "<undefined>" for a group that did not take
  // part. Empty for no match.
  std::vector<std::string> expected;
};

constexpr const char* undefined = "<undefined>";

std::vector<std::string> run(const ExecCase& c) {
  const auto regex = Regex::compile(c.pattern, RegexFlags{c.ignore_case});
  if (!regex) return {"<compile error: " + regex.error().message + ">"};
  const std::string input = c.input;
  const auto captures = regex->exec(input);
  if (!captures) return {};
  std::vector<std::string> out;
  for (const auto& capture : *captures) {
    out.push_back(capture ? input.substr(capture->begin, capture->end - capture->begin) : undefined);
  }
  return out;
}

TEST(Regex, MatchesAndCapturesLikeEcmaScript) {
  const ExecCase cases[] = {
      // Priorities: leftmost, then alternatives in order, greedy versus lazy.
      {"a|ab", "abc", false, {"a"}},
      {"b+", "abbbc", false, {"bbb"}},
      {"b+?", "abbbc", false, {"b"}},
      {"a{2,3}", "aaaa", false, {"aaa"}},
      {"a{2,3}?", "aaaa", false, {"aa"}},
      {"a{2}", "a", false, {}},
      {"(?:a|b)*?c", "ababc", false, {"ababc"}},
      // Captures restart undefined on each iteration.
      {"(z)((a+)?(b+)?(c))*", "zaacbbbcac", false, {"zaacbbbcac", "z", "ac", "a", undefined, "c"}},
      {"((a)|b)+", "ab", false, {"ab", "b", undefined}},
      // An optional or repeated iteration may not match the empty string.
      {"(a*)*", "b", false, {"", undefined}},
      {"(a*)+", "b", false, {"", ""}},
      {"(.*)?", "", false, {"", undefined}},
      {"^(a*)*$", "b", false, {}},
      // Anchors, classes, escapes, "." and line terminators.
      {"^\\/foo(?:\\/((?:.*)(?:\\/(?:.*))*))?$", "/foo/bar/baz", false, {"/foo/bar/baz", "bar/baz"}},
      {"^([^\\/]+?)(?:\\/([^\\/]+?))?$", "abc/def", false, {"abc/def", "abc", "def"}},
      {"a.c", "a\nc", false, {}},
      {"a[^]c", "a\nc", false, {"a\nc"}},
      {"\\bfoo\\b", "a foo b", false, {"foo"}},
      {"\\Bfoo", "afoo", false, {"foo"}},
      {"\\d+\\s\\w+", "x 42 ab_c!", false, {"42 ab_c"}},
      {"\\x41\\u0042\\u{43}\\cJ", "ABC\n", false, {"ABC\n"}},
      {"\\u{1F6B2}", "\xF0\x9F\x9A\xB2", false, {"\xF0\x9F\x9A\xB2"}},
      {"\\uD83D\\uDEB2", "\xF0\x9F\x9A\xB2", false, {"\xF0\x9F\x9A\xB2"}},
      {"caf.", "caf\xC3\xA9", false, {"caf\xC3\xA9"}},
      {"(?<year>\\d{4})-(\\d\\d)", "on 2024-05", false, {"2024-05", "2024", "05"}},
      // Unicode sets mode: nested classes, difference, intersection.
      {"[[a-z]--a]+", "abc", false, {"bc"}},
      {"[\\d&&[0-1]]+", "0123", false, {"01"}},
      {"[\\-a]+", "-a-", false, {"-a-"}},
      {"[\\w--[\\d_]]+", "a1_b", false, {"a"}},
      {"[^]", "", false, {}},
      {"[]", "a", false, {}},
      // Case folding: simple case folding, classes see every case variant.
      {"FOO", "foo", true, {"foo"}},
      {"[^a]", "A", true, {}},
      {"[a-c]+", "AbC", true, {"AbC"}},
      {"\\W", "S", true, {}},
      {"\\w", "\xC5\xBF", true, {"\xC5\xBF"}},
      {"k", "\xE2\x84\xAA", true, {"\xE2\x84\xAA"}},
      {"\xC3\xA9", "\xC3\x89", true, {"\xC3\x89"}},
      {"[k]", "\xE2\x84\xAA", true, {"\xE2\x84\xAA"}},
      {"[\u212A]+", "kK", true, {"kK"}},
      {"[^k]", "\xE2\x84\xAA", true, {}},
  };
  for (const ExecCase& c : cases) {
    EXPECT_EQ(run(c), c.expected) << "/" << c.pattern << "/" << (c.ignore_case ? "vi" : "v") << " on \"" << c.input
                                  << "\"";
  }
}

// With "i", a class matches a code point exactly when some member of the class
// has the same simple case folding; checked over every code point that any
// case folding involves, for classes that hold fold sources, fold targets,
// both, or none.
TEST(Regex, CaseInsensitiveClassesMatchEveryCaseVariant) {
  constexpr char32_t last_folding = 0x1E943;
  const auto is_surrogate = [](char32_t c) { return c >= 0xD800 && c <= 0xDFFF; };
  const auto utf8 = [](char32_t c) {
    std::string out;
    code_points::append_utf8(out, c);
    return out;
  };
  for (const char* members : {"k", "\\u212A", "a-z", "\\u00C0-\\u00FF", "\\u0370-\\u03FF\\u1E9E", "\\d\\-\\/",
                              "\\u{10400}-\\u{1044F}", "\\u{1E900}-\\u{1E943}"}) {
    const std::string source = std::string("^[") + members + "]$";
    const auto exact = Regex::compile(source);
    const auto folded = Regex::compile(source, RegexFlags{true});
    ASSERT_TRUE(exact && folded) << source;
    std::set<char32_t> joined_folds;
    for (char32_t c = 0; c <= last_folding; ++c) {
      if (!is_surrogate(c) && exact->test(utf8(c))) joined_folds.insert(ecmascript::simple_case_fold(c));
    }
    int mismatches = 0;
    for (char32_t c = 0; c <= last_folding && mismatches < 5; ++c) {
      if (is_surrogate(c)) continue;
      const bool expected = joined_folds.contains(ecmascript::simple_case_fold(c));
      if (folded->test(utf8(c)) != expected) {
        ++mismatches;
        ADD_FAILURE() << source << " with \"i\" on U+" << std::hex << static_cast<std::uint32_t>(c) << ": expected "
                      << (expected ? "a match" : "no match");
      }
    }
  }
}

TEST(Regex, RefusesWhatItDoesNotSupportOrWhatIsInvalid) {
  const char* refused[] = {
      "(?=a)", "(?!a)", "(?<=a)",      "(?<!a)", "(a)\\1",  "\\k<x>",    "\\p{L}",  "[\\q{ab}]", "(?i:a)",
      "\\m",   "a{",    "a{2,1}",      "*a",     "a**",     "(a",        "a)",      "[a",        "]",
      "}",     "[a-]",  "[a-\\d]",     "[z-a]",  "[a&&&b]", "[a--b&&c]", "[ab--c]", "[(]",       "\\",
      "\\c1",  "\\x4",  "\\u{110000}", "\\01",   "^*",      "[a&&b--c]", "[!!]",
  };
  for (const char* pattern : refused) {
    EXPECT_FALSE(Regex::compile(pattern)) << pattern;
  }
}

TEST(Regex, RefusesPatternsTooLargeOrTooDeep) {
  EXPECT_FALSE(Regex::compile("(?:a{1000}){1000}"));
  EXPECT_FALSE(Regex::compile(std::string(1000, '(') + std::string(1000, ')')));
  EXPECT_FALSE(Regex::compile(std::string(1000, '[') + std::string(1000, ']')));
  EXPECT_TRUE(Regex::compile(std::string(30, '(') + "a" + std::string(30, ')')));
  // Each thread of the VM carries every capture slot, so instructions times
  // slots bounds the work per input character: 40 groups in a row pass, 200
  // (a URL pattern of 200 wildcards) do not.
  const auto groups = [](int count) {
    std::string pattern;
    for (int i = 0; i < count; ++i) pattern += "(.*)";
    return pattern;
  };
  EXPECT_TRUE(Regex::compile(groups(40)));
  const auto refused = Regex::compile(groups(200));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "invalid regular expression: regular expression is too large");
}

// Patterns that make backtracking engines take exponential time finish in one
// pass here; a regression would hang (and time out) rather than fail.
TEST(Regex, PathologicalPatternsRunInOnePass) {
  const std::string input(50000, 'a');
  for (const char* pattern : {"(a*)*b", "(a|a)*b", "(a+)+b", "^(a|aa)*c$", "(?:a*)*(?:a*)*(?:a*)*b"}) {
    const auto regex = Regex::compile(pattern);
    ASSERT_TRUE(regex) << pattern;
    EXPECT_FALSE(regex->test(input)) << pattern;
  }
  EXPECT_TRUE(Regex::compile("(a*)*a$")->test(input));
}

TEST(Regex, ReadsMalformedUtf8AsReplacementCharacters) {
  const auto regex = Regex::compile("^a(.)b$");
  ASSERT_TRUE(regex);
  const std::string input =
      "a\xFF"
      "b";
  const auto captures = regex->exec(input);
  ASSERT_TRUE(captures);
  EXPECT_EQ((*captures)[1]->begin, 1u);
  EXPECT_EQ((*captures)[1]->end, 2u);
  EXPECT_TRUE(Regex::compile("^\\uFFFD$")->test("\xC3"));
}

}  // namespace
}  // namespace corvel
