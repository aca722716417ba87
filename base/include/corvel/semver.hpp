#pragma once
// Semantic versions (SemVer 2.0.0).

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers after "-"
  std::vector<std::string> build;        // dot-separated identifiers after "+"

  // Parses "MAJOR.MINOR.PATCH[-PRE][+BUILD]"; the error names what is wrong.
  static std::expected<SemVer, std::string> parse(std::string_view text);

  std::string to_string() const;

  friend bool operator==(const SemVer&, const SemVer&) = default;
};

}  // namespace corvel
