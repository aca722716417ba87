#pragma once
// What the bridge's transport posts through WebView2's message channel: an
// object {"token": <page token>, "body": <request text>}, which the runtime
// hands over as JSON text.

#include <optional>
#include <string>
#include <string_view>

namespace corvel::shell::win32 {

struct BridgeEnvelope {
  std::string token;  // "" when the sender presented none
  std::string body;

  friend bool operator==(const BridgeEnvelope&, const BridgeEnvelope&) = default;
};

// Nothing for anything but such an object (a page may post whatever it likes
// to the channel). Nesting is checked before parsing, so no input recurses
// deeply.
std::optional<BridgeEnvelope> parse_bridge_envelope(std::string_view json);

}  // namespace corvel::shell::win32
