#include "win32/backend/web_message.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "win32/backend/bridge_envelope.hpp"
#include "win32/backend/wide_text.hpp"
#include "bridge/protocol.hpp"

namespace corvel::shell::win32 {

namespace {

// The one answer a page's request waits for.
class PendingAnswer {
 public:
  explicit PendingAnswer(backend::BridgeReply reply) : reply_(std::move(reply)) {}

  void answer(std::string text) {
    reply_(std::move(text));
    answered_ = true;
  }

  // Handling failed by the exception under way: the request's failure,
  // unless it was answered already or has no id to answer.
  void fail(std::optional<std::uint64_t> id) {
    if (answered_ || !id) return;
    try {
      answer(bridge::encode_failure(*id, bridge::failure_text_for_page(std::current_exception())));
    } catch (...) {
      // Not even that went out: nothing is left to tell the page with.
    }
  }

 private:
  backend::BridgeReply reply_;
  bool answered_ = false;
};

// The reply the core gets for the request `id`; the core may keep it and
// answer later, from the loop.
backend::BridgeReply reply_for(const std::shared_ptr<PendingAnswer>& pending, std::optional<std::uint64_t> id) {
  return [pending, id](std::string answer) {
    try {
      pending->answer(std::move(answer));
    } catch (...) {
      pending->fail(id);
      throw;
    }
  };
}

}  // namespace

void route_web_message(const WebMessage& message, backend::WindowEvents& events, backend::BridgeReply reply) {
  const auto pending = std::make_shared<PendingAnswer>(std::move(reply));
  std::optional<std::uint64_t> id;
  try {
    std::optional<BridgeEnvelope> envelope;
    if (message.text) {
      const std::wstring_view text = *message.text;
      // The runtime's copy of a huge text cannot be helped; a second one, in
      // UTF-8, is not made for a request over the limit.
      const auto line_feed = text.find(L'\n');
      const std::wstring_view body = line_feed == std::wstring_view::npos ? text : text.substr(line_feed + 1);
      const auto bytes = utf8_length(body);
      if (!bytes) return;  // not text: no page posts that
      constexpr std::size_t head_units = 32;
      const auto head = to_utf8(body.substr(0, head_units)).value_or("");
      id = bridge::leading_id(head);
      if (*bytes > bridge::max_request_bytes) {
        events.bridge_message_too_large(head, *bytes, reply_for(pending, id));
        return;
      }
      if (const auto utf8 = to_utf8(text)) envelope = split_bridge_text(*utf8);
    } else {
      envelope = parse_bridge_envelope(message.json);
      if (envelope) id = bridge::leading_id(envelope->body);
    }
    if (!envelope) return;
    if (!message.from_the_document) envelope->token.clear();
    events.bridge_message(envelope->token, envelope->body, reply_for(pending, id));
  } catch (...) {
    pending->fail(id);
    throw;
  }
}

}  // namespace corvel::shell::win32
