#include "corvel/semver.hpp"

#include <charconv>

namespace corvel {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

std::expected<std::uint64_t, std::string> parse_number(std::string_view part, std::string_view what) {
  if (part.empty()) return std::unexpected("empty " + std::string(what) + " version number");
  for (const char c : part) {
    if (!is_digit(c))
      return std::unexpected(std::string(what) + " version is not a number: \"" + std::string(part) + "\"");
  }
  if (part.size() > 1 && part[0] == '0') {
    return std::unexpected(std::string(what) + " version has a leading zero: \"" + std::string(part) + "\"");
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc{} || end != part.data() + part.size()) {
    return std::unexpected(std::string(what) + " version is too large: \"" + std::string(part) + "\"");
  }
  return value;
}

std::expected<std::vector<std::string>, std::string> parse_identifiers(std::string_view text, bool numeric_rules,
                                                                       std::string_view what) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = text.find('.', start);
    const std::string_view id = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
    if (id.empty()) return std::unexpected("empty " + std::string(what) + " identifier");
    bool all_digits = true;
    for (const char c : id) {
      if (!is_identifier_char(c)) {
        return std::unexpected("invalid character in " + std::string(what) + " identifier \"" + std::string(id) + "\"");
      }
      all_digits = all_digits && is_digit(c);
    }
    if (numeric_rules && all_digits && id.size() > 1 && id[0] == '0') {
      return std::unexpected("numeric " + std::string(what) + " identifier has a leading zero: \"" + std::string(id) +
                             "\"");
    }
    out.emplace_back(id);
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

}  // namespace

std::expected<SemVer, std::string> SemVer::parse(std::string_view text) {
  SemVer version;
  std::string_view core = text;
  if (const std::size_t plus = core.find('+'); plus != std::string_view::npos) {
    auto build = parse_identifiers(core.substr(plus + 1), false, "build");
    if (!build) return std::unexpected(build.error());
    version.build = std::move(*build);
    core = core.substr(0, plus);
  }
  if (const std::size_t dash = core.find('-'); dash != std::string_view::npos) {
    auto pre = parse_identifiers(core.substr(dash + 1), true, "pre-release");
    if (!pre) return std::unexpected(pre.error());
    version.pre_release = std::move(*pre);
    core = core.substr(0, dash);
  }
  const std::size_t dot1 = core.find('.');
  const std::size_t dot2 = dot1 == std::string_view::npos ? dot1 : core.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || core.find('.', dot2 + 1) != std::string_view::npos) {
    return std::unexpected("expected MAJOR.MINOR.PATCH, got \"" + std::string(text) + "\"");
  }
  auto major = parse_number(core.substr(0, dot1), "major");
  if (!major) return std::unexpected(major.error());
  auto minor = parse_number(core.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
  if (!minor) return std::unexpected(minor.error());
  auto patch = parse_number(core.substr(dot2 + 1), "patch");
  if (!patch) return std::unexpected(patch.error());
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

std::string SemVer::to_string() const {
  std::string out = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  const auto append = [&out](char lead, const std::vector<std::string>& ids) {
    for (std::size_t i = 0; i < ids.size(); ++i) {
      out += i == 0 ? lead : '.';
      out += ids[i];
    }
  };
  append('-', pre_release);
  append('+', build);
  return out;
}

}  // namespace corvel
