#pragma once
// Passing on the failure of std::expected results (the monadic members come
// with a newer standard library than the one the project builds with).
//
//   const auto path = string_arg(args, "path");
//   const auto suffix = optional_string_arg(args, "ext");
//   if (auto failed = first_failure(path, suffix)) {
//     return *failed;
//   }

#include <expected>
#include <optional>

namespace corvel {

// The error of the first of `results` that failed, ready to return; nothing
// when every one succeeded. All must have the same error type.
template <class T, class E, class... Rest>
std::optional<std::unexpected<E>> first_failure(const std::expected<T, E>& first, const Rest&... rest) {
  if (!first) {
    return std::unexpected(first.error());
  }
  if constexpr (sizeof...(rest) > 0) {
    return first_failure(rest...);
  } else {
    return std::nullopt;
  }
}

}  // namespace corvel
