/*
 * Derives a per-application UUID from the machine identifier. Both texts are parsed as 128-bit
 * IDs, and the application ID is MACed with HMAC-SHA256 keyed by the machine ID. The first 16 MAC
 * bytes become a version-4 UUID text, so the same two inputs always give the same identifier.
 */
#include <algorithm>
#include <array>
#include <optional>

#include "corvel/digest.hpp"
#include "app/machine_id.hpp"

namespace corvel::app {

namespace {

using Id128 = std::array<std::uint8_t, 16>;

std::optional<std::uint8_t> hex_digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  return std::nullopt;
}

// 32 hex digits, or 8-4-4-4-12 of them with hyphens.
std::optional<Id128> parse_id128(std::string_view text) {
  // A 36-character text needs hyphens before bytes 4, 6, 8 and 10, that is at text positions 8,
  // 13, 18 and 23. Any length other than 32 or 36 is refused.
  const bool hyphens = text.size() == 36;
  if (!hyphens && text.size() != 32) return std::nullopt;
  Id128 id{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < id.size(); ++i) {
    if (hyphens && (i == 4 || i == 6 || i == 8 || i == 10)) {
      if (text[at++] != '-') return std::nullopt;
    }
    const auto high = hex_digit(text[at++]);
    const auto low = hex_digit(text[at++]);
    if (!high || !low) return std::nullopt;
    id[i] = static_cast<std::uint8_t>(*high << 4 | *low);
  }
  return id;
}

std::string uuid_text(const Id128& id) {
  const std::string hex = digest::to_hex(id);
  return hex.substr(0, 8) + '-' + hex.substr(8, 4) + '-' + hex.substr(12, 4) + '-' + hex.substr(16, 4) + '-' +
         hex.substr(20);
}

}  // namespace

MachineIdResult app_specific_id(std::string_view machine_id, std::string_view app_id) {
  const auto key = parse_id128(machine_id);
  const auto message = parse_id128(app_id);
  if (!key || !message || std::ranges::all_of(*key, [](std::uint8_t b) { return b == 0; })) {
    return std::unexpected(MachineIdError{hresult_invalid_data});
  }
  const auto mac = digest::hmac_sha256(*key, *message);
  if (!mac) return std::unexpected(MachineIdError{hresult_invalid_data});
  Id128 id{};
  std::copy_n(mac->begin(), id.size(), id.begin());
  // Only the top bits are overwritten: 0xA7 here becomes 0x47, and 0xD3 at byte 8 becomes 0x93.
  // The text therefore always reads xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx.
  id[6] = static_cast<std::uint8_t>((id[6] & 0x0F) | 0x40);  // version 4
  id[8] = static_cast<std::uint8_t>((id[8] & 0x3F) | 0x80);  // variant 10 (RFC 4122)
  return uuid_text(id);
}

}  // namespace corvel::app
