#include "corvel/regex.hpp"

#include "corvel/code_points.hpp"
#include "regex_parser.hpp"
#include "regex_program.hpp"

namespace corvel {

std::expected<Regex, RegexError> Regex::compile(std::string_view pattern, RegexFlags flags) {
  const std::u32string code_points = code_points::to_utf32(pattern);
  auto parsed = regex_detail::parse_regex(code_points);
  if (!parsed) return std::unexpected(RegexError{"invalid regular expression: " + parsed.error()});
  auto program = regex_detail::compile_program(*parsed, flags.ignore_case);
  if (!program) return std::unexpected(RegexError{"invalid regular expression: " + program.error()});
  return Regex(std::make_shared<const Program>(std::move(*program)));
}

std::optional<std::vector<std::optional<RegexCapture>>> Regex::exec(std::string_view input) const {
  std::vector<std::int64_t> slots;
  if (!regex_detail::run_program(*program_, input, true, slots)) return std::nullopt;
  std::vector<std::optional<RegexCapture>> captures(program_->capture_count + 1);
  for (std::size_t i = 0; i < captures.size(); ++i) {
    const std::int64_t begin = slots[2 * i];
    const std::int64_t end = slots[2 * i + 1];
    if (begin >= 0 && end >= begin) {
      captures[i] = RegexCapture{static_cast<std::size_t>(begin), static_cast<std::size_t>(end)};
    }
  }
  return captures;
}

bool Regex::test(std::string_view input) const {
  std::vector<std::int64_t> unused;
  return regex_detail::run_program(*program_, input, false, unused);
}

std::size_t Regex::capture_count() const { return program_->capture_count; }

}  // namespace corvel
