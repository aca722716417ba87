#include "win32/backend/bridge_envelope.hpp"

#include <nlohmann/json.hpp>

namespace corvel::shell::win32 {
namespace {

// Room for a request body at the bridge's size limit, even when every
// character of it is escaped.
constexpr std::size_t max_envelope_bytes = 16 * 1024 * 1024;
// The envelope is one object of strings; anything nested deeper is not it.
constexpr int max_depth = 2;

bool nesting_within(std::string_view json, int limit) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (const char c : json) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return true;
}

}  // namespace

BridgeEnvelope split_bridge_text(std::string_view text) {
  const auto line_feed = text.find('\n');
  if (line_feed == std::string_view::npos) return {"", std::string(text)};
  return {std::string(text.substr(0, line_feed)), std::string(text.substr(line_feed + 1))};
}

std::optional<BridgeEnvelope> parse_bridge_envelope(std::string_view json) {
  if (json.size() > max_envelope_bytes || !nesting_within(json, max_depth)) return std::nullopt;
  const auto value = nlohmann::json::parse(json, nullptr, false);
  if (value.is_discarded() || !value.is_object()) return std::nullopt;
  const auto body = value.find("body");
  if (body == value.end() || !body->is_string()) return std::nullopt;
  BridgeEnvelope envelope{"", body->get<std::string>()};
  if (const auto token = value.find("token"); token != value.end() && token->is_string()) {
    envelope.token = token->get<std::string>();
  }
  return envelope;
}

}  // namespace corvel::shell::win32
