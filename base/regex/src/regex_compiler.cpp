/*
 * Turns a parsed syntax tree into the flat instruction list of a Regex::Program. compile_program
 * writes the save for slot 0, has a Compiler walk the tree recursively through emit_node, then
 * adds the closing save and match and works out whether the program is anchored. The Compiler
 * appends to the code and classes vectors of the program it was given. It emits forward branches
 * (split, jump) with a zero target and patches them once the code they skip has been emitted. An
 * emit that would pass max_program_size sets an error message and makes every caller up the
 * recursion return false.
 */
#include <algorithm>
#include <utility>

#include "corvel/ecmascript_unicode.hpp"
#include "regex_program.hpp"

namespace corvel::regex_detail {
namespace {

// Holds a reference to the program being filled, so it must not outlive it; error() is only set by
// a failed emit.
class Compiler {
 public:
  Compiler(Regex::Program& program, bool ignore_case) : program_(program), ignore_case_(ignore_case) {}

  bool emit_node(const Node& node) {
    switch (node.kind) {
      case NodeKind::empty:
        return true;
      case NodeKind::character:
        // With ignore_case the operand is the simple case folding of the pattern character (for
        // example 'A' is stored as 'a'), not the character itself.
        if (ignore_case_) return emit({Op::folded_character, ecmascript::simple_case_fold(node.character)});
        return emit({Op::character, node.character});
      case NodeKind::any:
        return emit({Op::any});
      case NodeKind::char_class:
        return emit({Op::char_class, add_class(node.set, node.negated)});
      case NodeKind::sequence:
        for (const NodePtr& child : node.children) {
          if (!emit_node(*child)) return false;
        }
        return true;
      case NodeKind::alternation:
        return emit_alternation(node);
      case NodeKind::capture:
        // Group n brackets its body with saves to slots 2n and 2n+1, so group 1 uses slots 2 and 3
        // and slots 0 and 1 stay for the whole match.
        return emit({Op::save, static_cast<std::uint32_t>(2 * node.capture_index)}) &&
               emit_node(*node.children.front()) &&
               emit({Op::save, static_cast<std::uint32_t>(2 * node.capture_index + 1)});
      case NodeKind::repeat:
        return emit_repeat(node);
      case NodeKind::assertion:
        return emit({Op::assertion, static_cast<std::uint32_t>(node.assertion)});
    }
    // Reached only for a kind value outside the enumerators.
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  // The index the next emitted instruction will get, used both as a branch target and as the place
  // to patch later.
  std::uint32_t here() const { return static_cast<std::uint32_t>(program_.code.size()); }

  bool emit(Instruction instruction) {
    // The check comes before the push, so code never grows past max_program_size through emit.
    if (program_.code.size() >= max_program_size) {
      error_ = "regular expression is too large";
      return false;
    }
    program_.code.push_back(instruction);
    return true;
  }

  // Returns the new class's index, which becomes the char_class instruction's x. Each code point c
  // below 128 sets bit c & 63 of word c >> 6, so 'A' (65) sets bit 1 of word 1. The scan stops at
  // the first range starting at 128 or above.
  std::uint32_t add_class(const CharSet& set, bool negated) {
    ClassMatcher matcher;
    matcher.set = ignore_case_ ? set.case_closure() : set;
    matcher.negated = negated;
    for (const CharSet::Range& r : matcher.set.ranges()) {
      if (r.first >= 128) break;
      for (char32_t c = r.first; c <= std::min<char32_t>(r.last, 127); ++c) {
        matcher.ascii[c >> 6] |= std::uint64_t{1} << (c & 63);
      }
    }
    // Only the bitmap is inverted; set keeps the un-negated members and ClassMatcher::matches
    // applies negated for code points of 128 and above.
    if (negated) {
      for (std::uint64_t& bits : matcher.ascii) bits = ~bits;
    }
    program_.classes.push_back(std::move(matcher));
    return static_cast<std::uint32_t>(program_.classes.size() - 1);
  }

  // For a|b|c this emits: split to a or L1; a; jump end; L1: split to b or L2; b; jump end; L2: c;
  // end. Every alternative but the last gets a split that prefers it and a jump to the common
  // exit.
  bool emit_alternation(const Node& node) {
    std::vector<std::uint32_t> exits;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      const bool last = i + 1 == node.children.size();
      std::uint32_t split = 0;
      if (!last) {
        split = here();
        if (!emit({Op::split, split + 1, 0})) return false;
      }
      if (!emit_node(*node.children[i])) return false;
      if (!last) {
        exits.push_back(here());
        if (!emit({Op::jump})) return false;
        // Patched after the jump is emitted, so the lower-priority branch lands on the next
        // alternative rather than on the jump.
        program_.code[split].y = here();
      }
    }
    // Exit jumps can only be filled in once the last alternative's code is in place.
    for (std::uint32_t at : exits) program_.code[at].x = here();
    return true;
  }

  // One iteration of a quantified body: its captures restart undefined.
  bool emit_iteration(const Node& node) {
    // Slots for the body's groups are cleared at the start of each iteration; for (?:(a)(b))* the
    // groups are 1 and 2, so slots 2 through 5 are cleared.
    if (node.inner_capture_count > 0) {
      const auto first_slot = static_cast<std::uint32_t>(2 * node.first_inner_capture);
      const auto slot_count = static_cast<std::uint32_t>(2 * node.inner_capture_count);
      if (!emit({Op::clear_slots, first_slot, slot_count})) return false;
    }
    return emit_node(*node.children.front());
  }

  // A split whose preferred branch is the next instruction for a greedy
  // quantifier and the far target for a lazy one; the far target is patched.
  bool emit_choice(bool greedy, std::uint32_t& patch_at) {
    patch_at = here();
    return emit({Op::split, greedy ? here() + 1 : 0, greedy ? 0 : here() + 1});
  }
  // A greedy split prefers x, the fall-through into the body, so the exit goes in y; a lazy split
  // is the reverse.
  void patch_choice(bool greedy, std::uint32_t at, std::uint32_t target) {
    if (greedy) {
      program_.code[at].y = target;
    } else {
      program_.code[at].x = target;
    }
  }

  // The first min iterations are copied inline, then either a loop for an unbounded maximum or max
  // - min optional copies. A very large minimum such as {100000} fails through emit's size limit
  // rather than by a check of its own.
  bool emit_repeat(const Node& node) {
    for (std::uint32_t i = 0; i < node.min; ++i) {
      if (!emit_iteration(node)) return false;
    }
    // An exact count like a{3} needs no split and no mark.
    if (node.max == node.min) return true;
    // Iterations beyond the minimum may not match the empty string: the
    // mark records where the iteration began and check_mark refuses it.
    const auto mark = static_cast<std::uint32_t>(program_.mark_count++);
    // The one mark is shared by all optional iterations of this repeat; mark_count grows so that
    // its slot comes after the capture slots (see mark_slot). For the unbounded case the loop is:
    // split, set_mark, body, check_mark, jump back to the split, with the split's exit patched to
    // just past the jump.
    if (node.max == unbounded_repeat) {
      const std::uint32_t loop = here();
      std::uint32_t choice = 0;
      if (!emit_choice(node.greedy, choice) || !emit({Op::set_mark, mark}) || !emit_iteration(node) ||
          !emit({Op::check_mark, mark}) || !emit({Op::jump, loop})) {
        return false;
      }
      patch_choice(node.greedy, choice, here());
      return true;
    }
    // For a{1,3}: a; split to next or end; set_mark; a; check_mark; split to next or end;
    // set_mark; a; check_mark; end. Each split's exit goes to the common end, so declining one
    // iteration declines all that follow.
    std::vector<std::uint32_t> choices;
    for (std::uint32_t i = node.min; i < node.max; ++i) {
      std::uint32_t choice = 0;
      if (!emit_choice(node.greedy, choice) || !emit({Op::set_mark, mark}) || !emit_iteration(node) ||
          !emit({Op::check_mark, mark})) {
        return false;
      }
      choices.push_back(choice);
    }
    for (std::uint32_t at : choices) patch_choice(node.greedy, at, here());
    return true;
  }

  Regex::Program& program_;
  bool ignore_case_;
  std::string error_;
};

}  // namespace

// Fails with a message when the program, or its instruction count times slots, is too large.
std::expected<Regex::Program, std::string> compile_program(const ParsedRegex& parsed, bool ignore_case) {
  Regex::Program program;
  program.capture_count = parsed.capture_count;
  program.ignore_case = ignore_case;
  // Under ignore_case the word set is closed under case, so the set used for word boundaries also
  // holds the case variants of its members.
  program.word_characters = ignore_case ? word_set().case_closure() : word_set();
  Compiler compiler(program, ignore_case);
  // Slots 0 and 1 hold the whole match.
  program.code.push_back({Op::save, 0});
  // The size check leaves room for the two trailing pushes, which bypass emit and its limit. If
  // emit_node failed without setting an error (an unknown node kind), the generic size message is
  // used.
  if (!compiler.emit_node(*parsed.root) || program.code.size() + 2 > max_program_size) {
    return std::unexpected(compiler.error().empty() ? std::string("regular expression is too large")
                                                    : compiler.error());
  }
  program.code.push_back({Op::save, 1});
  program.code.push_back({Op::match});
  // Only a program whose first instruction after save 0 is the ^ assertion counts as anchored;
  // ^a|b begins with a split, so it is not.
  program.anchored = program.code.size() > 1 && program.code[1].op == Op::assertion &&
                     program.code[1].x == static_cast<std::uint32_t>(AssertionKind::input_start);
  // For example, 1000 instructions with 66 slots gives 66000, above max_thread_state (65536), so
  // the pattern is refused.
  if (program.code.size() * program.slot_count() > max_thread_state) {
    return std::unexpected(std::string("regular expression is too large"));
  }
  return program;
}

}  // namespace corvel::regex_detail
