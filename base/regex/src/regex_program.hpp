#pragma once
// The instruction program a regular expression compiles to, run by the Pike
// VM in pike_vm.cpp.

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "char_set.hpp"
#include "corvel/regex.hpp"
#include "regex_ast.hpp"

namespace corvel::regex_detail {

enum class Op : std::uint8_t {
  character,         // x: code point
  folded_character,  // x: simple case folding of the code point
  any,               // any code point but a line terminator
  char_class,        // x: index into classes
  split,             // continue at x, then (lower priority) at y
  jump,              // continue at x
  save,              // slot x := position
  assertion,         // x: AssertionKind
  set_mark,          // mark x := position (start of an optional iteration)
  check_mark,        // fail when mark x == position (the iteration was empty)
  clear_slots,       // slots x .. x + y - 1 := unset
  match,
};

struct Instruction {
  Op op;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

// A character class ready for matching: case closure already applied.
struct ClassMatcher {
  CharSet set;
  bool negated = false;
  std::array<std::uint64_t, 2> ascii = {0, 0};  // membership of U+0000..U+007F, after negation

  bool matches(char32_t c) const {
    if (c < 128) return (ascii[c >> 6] >> (c & 63)) & 1u;
    return set.contains(c) != negated;
  }
};

}  // namespace corvel::regex_detail

namespace corvel {

struct Regex::Program {
  std::vector<regex_detail::Instruction> code;
  std::vector<regex_detail::ClassMatcher> classes;
  std::size_t capture_count = 0;  // groups, not counting the whole match
  std::size_t mark_count = 0;
  bool ignore_case = false;
  bool anchored = false;  // the program starts with "^", so only position 0 can match
  regex_detail::CharSet word_characters;

  std::size_t slot_count() const { return 2 * (capture_count + 1) + mark_count; }
  std::size_t mark_slot(std::size_t mark) const { return 2 * (capture_count + 1) + mark; }
};

}  // namespace corvel

namespace corvel::regex_detail {

// Programs (and the VM's per-match state) are kept small: beyond this many
// instructions, or instructions times slots, the pattern is refused.
inline constexpr std::size_t max_program_size = 20000;
inline constexpr std::size_t max_thread_state = std::size_t{1} << 16;

std::expected<Regex::Program, std::string> compile_program(const ParsedRegex& parsed, bool ignore_case);

// Runs the program; `slots` receives the capture slots of the match.
bool run_program(const Regex::Program& program, std::string_view input, bool want_captures,
                 std::vector<std::int64_t>& slots);

}  // namespace corvel::regex_detail
