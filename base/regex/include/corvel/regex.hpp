#pragma once
// ECMAScript regular expressions with the "v" (Unicode sets) flag semantics,
// optionally with "i", run on a Pike VM: the input is scanned once, keeping
// at most one thread per program instruction, so matching takes time linear
// in the input length times the program size whatever the pattern or input
// (no catastrophic backtracking, no recursion). Thread priorities follow the
// backtracking order ECMAScript defines, so captures are the ones a
// JavaScript engine reports.
//
// Supported: alternation, groups (capturing, named, non-capturing), greedy
// and lazy quantifiers including {n,m}, ^ $ \b \B, ".", classes with nested
// classes, ranges, "--" and "&&", the escapes \d \D \s \S \w \W, control,
// hex and Unicode escapes. Rejected with a compile error: lookaround,
// backreferences, \p{...}, \q{...} and inline modifiers.

#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct RegexError {
  std::string message;
};

struct RegexFlags {
  bool ignore_case = false;
};

// A capture as byte offsets into the matched input.
struct RegexCapture {
  std::size_t begin;
  std::size_t end;
};

class Regex {
 public:
  // `pattern` is UTF-8 text (the regular expression without slashes).
  static std::expected<Regex, RegexError> compile(std::string_view pattern, RegexFlags flags = {});

  // The leftmost match, searching from the start of `input` (UTF-8; bytes
  // that are not UTF-8 read as U+FFFD). Element 0 is the whole match, then
  // one element per capturing group; a group that did not take part is
  // nullopt.
  std::optional<std::vector<std::optional<RegexCapture>>> exec(std::string_view input) const;
  bool test(std::string_view input) const;

  // Number of capturing groups, not counting the whole match.
  std::size_t capture_count() const;

  struct Program;

 private:
  explicit Regex(std::shared_ptr<const Program> program) : program_(std::move(program)) {}
  std::shared_ptr<const Program> program_;
};

}  // namespace corvel
