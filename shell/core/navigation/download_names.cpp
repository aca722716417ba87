#include "navigation/download_names.hpp"

namespace corvel::shell::navigation {

namespace {

constexpr std::size_t max_name_bytes = 200;
constexpr std::string_view partial_suffix = ".part";

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the extension starts: the last dot, or the one before ".gz"-like
// endings of a tar archive; npos when there is none (or only a leading dot).
std::size_t extension_start(std::string_view name) {
  const std::size_t last = name.rfind('.');
  if (last == std::string_view::npos || last == 0) return std::string_view::npos;
  const std::string_view stem = name.substr(0, last);
  if (stem.ends_with(".tar") && stem.size() > 4) return last - 4;
  return last;
}

// Cuts `text` to at most `bytes`, never inside a UTF-8 sequence.
std::string_view cut(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && is_continuation_byte(text[bytes])) --bytes;
  return text.substr(0, bytes);
}

}  // namespace

std::string safe_download_name(std::string_view suggested) {
  if (const std::size_t slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
    suggested.remove_prefix(slash + 1);
  }
  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    if (name.empty() && (c == '.' || c == ' ')) continue;
    name += c;
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.size() > max_name_bytes) {
    const std::size_t dot = extension_start(name);
    const std::string_view extension =
        dot != std::string::npos && name.size() - dot <= 20 ? std::string_view{name}.substr(dot) : "";
    name = std::string{cut(name, max_name_bytes - extension.size())} + std::string{extension};
  }
  return name.empty() ? std::string{"download"} : name;
}

std::string unique_download_name(std::string_view name, const std::function<bool(std::string_view)>& taken) {
  if (!taken(name)) return std::string{name};
  const std::size_t dot = extension_start(name);
  const std::string_view stem = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  for (unsigned number = 1;; ++number) {
    std::string candidate = std::string{stem} + " (" + std::to_string(number) + ")" + std::string{extension};
    if (!taken(candidate)) return candidate;
  }
}

std::string partial_download_name(std::string_view final_name) {
  return std::string{final_name} + std::string{partial_suffix};
}

}  // namespace corvel::shell::navigation
