#pragma once
// The syntax tree a regular expression parses to.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "char_set.hpp"

namespace corvel::regex_detail {

enum class AssertionKind : std::uint8_t { input_start, input_end, word_boundary, not_word_boundary };

enum class NodeKind : std::uint8_t {
  empty,
  character,    // one code point
  any,          // "."
  char_class,   // [...] or a class escape
  sequence,     // children in order
  alternation,  // children as alternatives, in priority order
  capture,      // capturing group around children[0]
  repeat,       // children[0] quantified
  assertion,
};

inline constexpr std::uint32_t unbounded_repeat = UINT32_MAX;

struct Node {
  NodeKind kind = NodeKind::empty;
  char32_t character = 0;
  CharSet set;
  bool negated = false;
  std::vector<std::unique_ptr<Node>> children;
  std::size_t capture_index = 0;  // capture: 1-based group number
  // repeat: the capturing groups inside the body, reset on every iteration
  std::size_t first_inner_capture = 0;
  std::size_t inner_capture_count = 0;
  std::uint32_t min = 0;
  std::uint32_t max = 0;  // unbounded_repeat for no upper bound
  bool greedy = true;
  AssertionKind assertion = AssertionKind::input_start;
};

using NodePtr = std::unique_ptr<Node>;

struct ParsedRegex {
  NodePtr root;
  std::size_t capture_count = 0;
};

}  // namespace corvel::regex_detail
