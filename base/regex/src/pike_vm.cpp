// The Pike VM: all threads advance together over the input, one code point
// per step. Thread lists are kept in priority order (the order a backtracking
// matcher would try them), and a program counter already reached at a
// position is not added again, so a list never holds more threads than the
// program has instructions. Epsilon moves are followed with an explicit stack,
// never by recursion.

#include <algorithm>
#include <cstring>

#include "corvel/code_points.hpp"
#include "corvel/ecmascript_unicode.hpp"
#include "regex_program.hpp"

namespace corvel::regex_detail {
namespace {

constexpr std::int64_t unset = -1;
constexpr char32_t no_character = 0xFFFFFFFF;

struct ThreadList {
  std::vector<std::uint32_t> pcs;
  // pcs.size() rows of slot_count values, in a buffer that only grows: a
  // program with many captures copies whole rows at every step, so a row is
  // one memcpy into room that is already there.
  std::vector<std::int64_t> slot_buffer;

  const std::int64_t* row(std::size_t thread, std::size_t slot_count) const {
    return slot_buffer.data() + thread * slot_count;
  }

  void add(std::uint32_t pc, const std::vector<std::int64_t>& slots) {
    const std::size_t offset = pcs.size() * slots.size();
    if (offset + slots.size() > slot_buffer.size()) {
      slot_buffer.resize(std::max(2 * slot_buffer.size(), offset + slots.size()));
    }
    std::memcpy(slot_buffer.data() + offset, slots.data(), slots.size() * sizeof(std::int64_t));
    pcs.push_back(pc);
  }

  void clear() { pcs.clear(); }
};

class Vm {
 public:
  Vm(const Regex::Program& program, std::string_view input)
      : program_(program), input_(input), slot_count_(program.slot_count()), seen_(program.code.size(), 0) {
    work_.assign(slot_count_, unset);
  }

  bool run(bool want_captures, std::vector<std::int64_t>& result) {
    ThreadList current;
    ThreadList next;
    std::size_t position = 0;
    char32_t previous = no_character;
    bool matched = false;
    std::vector<std::int64_t> fresh(slot_count_, unset);
    while (true) {
      const Step here = decode(position);
      if (!matched && (position == 0 || !program_.anchored)) {
        add_thread(current, 0, position, previous, here.character, fresh.data());
      }
      // With no thread left, only a later start could still match.
      if (current.pcs.empty() && (matched || program_.anchored)) break;
      ++stamp_;
      next.clear();
      const Step after = here.character == no_character ? here : decode(position + here.length);
      for (std::size_t t = 0; t < current.pcs.size(); ++t) {
        const Instruction& in = program_.code[current.pcs[t]];
        const std::int64_t* thread_slots = current.row(t, slot_count_);
        if (in.op == Op::match) {
          matched = true;
          if (!want_captures) return true;
          result.assign(thread_slots, thread_slots + slot_count_);
          break;  // threads of lower priority lose to this match
        }
        if (here.character != no_character && consumes(in, here.character)) {
          add_thread(next, current.pcs[t] + 1, position + here.length, here.character, after.character, thread_slots);
        }
      }
      if (here.character == no_character) break;
      std::swap(current, next);
      previous = here.character;
      position += here.length;
    }
    return matched;
  }

 private:
  struct Step {
    char32_t character;  // no_character at the end of the input
    std::size_t length;
  };

  Step decode(std::size_t position) const {
    if (position >= input_.size()) return {no_character, 0};
    const code_points::Decoded d = code_points::decode_utf8(input_, position);
    return {d.value, d.length};
  }

  bool consumes(const Instruction& in, char32_t c) const {
    switch (in.op) {
      case Op::character:
        return c == in.x;
      case Op::folded_character:
        return ecmascript::simple_case_fold(c) == in.x;
      case Op::any:
        return !is_line_terminator(c);
      case Op::char_class:
        return program_.classes[in.x].matches(c);
      default:
        return false;
    }
  }

  bool is_word(char32_t c) const { return c != no_character && program_.word_characters.contains(c); }

  bool assertion_holds(AssertionKind kind, std::size_t position, char32_t previous, char32_t following) const {
    switch (kind) {
      case AssertionKind::input_start:
        return position == 0;
      case AssertionKind::input_end:
        return position == input_.size();
      case AssertionKind::word_boundary:
        return is_word(previous) != is_word(following);
      case AssertionKind::not_word_boundary:
        return is_word(previous) == is_word(following);
    }
    return false;
  }

  // Follows epsilon moves from `pc` and appends every thread that waits on a
  // character (or has matched) to `list`, in priority order.
  void add_thread(ThreadList& list, std::uint32_t start_pc, std::size_t position, char32_t previous, char32_t following,
                  const std::int64_t* slots) {
    std::copy(slots, slots + slot_count_, work_.begin());
    const auto pos = static_cast<std::int64_t>(position);
    jobs_.clear();
    jobs_.push_back({start_pc, false, 0});
    while (!jobs_.empty()) {
      const Job job = jobs_.back();
      jobs_.pop_back();
      if (job.restore) {
        work_[job.pc] = job.value;
        continue;
      }
      std::uint32_t pc = job.pc;
      while (seen_[pc] != stamp_) {
        seen_[pc] = stamp_;
        const Instruction& in = program_.code[pc];
        bool alive = true;
        switch (in.op) {
          case Op::jump:
            pc = in.x;
            continue;
          case Op::split:
            jobs_.push_back({in.y, false, 0});
            pc = in.x;
            continue;
          case Op::save:
            set_slot(in.x, pos);
            break;
          case Op::set_mark:
            set_slot(static_cast<std::uint32_t>(program_.mark_slot(in.x)), pos);
            break;
          case Op::check_mark:
            alive = work_[program_.mark_slot(in.x)] != pos;
            break;
          case Op::clear_slots:
            for (std::uint32_t s = in.x; s < in.x + in.y; ++s) set_slot(s, unset);
            break;
          case Op::assertion:
            alive = assertion_holds(static_cast<AssertionKind>(in.x), position, previous, following);
            break;
          default:
            list.add(pc, work_);
            alive = false;
            break;
        }
        if (!alive) break;
        ++pc;
      }
    }
  }

  void set_slot(std::uint32_t slot, std::int64_t value) {
    if (work_[slot] == value) return;
    jobs_.push_back({slot, true, work_[slot]});
    work_[slot] = value;
  }

  struct Job {
    std::uint32_t pc;  // or the slot to restore
    bool restore;
    std::int64_t value;
  };

  const Regex::Program& program_;
  std::string_view input_;
  std::size_t slot_count_;
  std::vector<std::uint32_t> seen_;
  std::uint32_t stamp_ = 1;
  std::vector<std::int64_t> work_;
  std::vector<Job> jobs_;
};

}  // namespace

bool run_program(const Regex::Program& program, std::string_view input, bool want_captures,
                 std::vector<std::int64_t>& slots) {
  return Vm(program, input).run(want_captures, slots);
}

}  // namespace corvel::regex_detail
