#pragma once
// What the bridge's transport posts through WebView2's message channel: one
// string, the page token, a line feed and the request text. (Transports
// before it posted an object {"token": ..., "body": ...}, which the runtime
// hands over as JSON text; that form is read as well.)

#include <optional>
#include <string>
#include <string_view>

namespace corvel::shell::win32 {

struct BridgeEnvelope {
  std::string token;  // "" when the sender presented none
  std::string body;

  friend bool operator==(const BridgeEnvelope&, const BridgeEnvelope&) = default;
};

// The posted string: a text without a line feed presents no token.
BridgeEnvelope split_bridge_text(std::string_view text);

// The object form; nothing for anything but such an object (a page may post
// whatever it likes to the channel). Nesting is checked before parsing, so no
// input recurses deeply.
std::optional<BridgeEnvelope> parse_bridge_envelope(std::string_view json);

}  // namespace corvel::shell::win32
