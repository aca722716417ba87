#pragma once
// One bridge message, from its text to the answer text: decode, classify the
// sender, check and route through the permission set, run the module.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "corvel/shell/access.hpp"
#include "modules/module.hpp"

namespace corvel::shell::bridge {

struct IncomingMessage {
  std::string_view body;
  // The URL of the web view's current top-level document when the message
  // is known to come from that document (see PageSession); nothing for a
  // frame, an earlier document or anything else. Never taken from the
  // message itself.
  std::optional<std::string_view> top_document_url;
  std::string_view window_label;
  std::string_view webview_label;
};

// Runs a request the check let through; the shell's modules unless a test
// puts a recorder in their place.
using ModuleRunner = std::function<CommandResult(const modules::ModuleRequest&, const modules::CallScope&)>;

struct BridgePolicy {
  const AccessAuthority& authority;
  const OriginRules& origin_rules;
  ModuleRunner run_module = modules::call_module;
};

// A request whose module answers later: it handed its work off the loop
// thread (services::answers_later). The answer carries this id.
struct AnswerLater {
  std::uint64_t id;
};

// The answer text (protocol.hpp), or AnswerLater. Never throws for anything a
// page can send.
std::variant<std::string, AnswerLater> answer_or_defer(const IncomingMessage& message, const BridgePolicy& policy,
                                                       const modules::CallScope& scope);

// The answer text, for a scope whose services run no work off the loop
// thread: every command answers at once there.
std::string answer_message(const IncomingMessage& message, const BridgePolicy& policy, const modules::CallScope& scope);

// The answer text of a module's result.
std::string encode_result(std::uint64_t id, const CommandResult& result);

}  // namespace corvel::shell::bridge
