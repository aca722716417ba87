#include "bridge/dispatcher.hpp"

#include <variant>

#include "bridge/protocol.hpp"
#include "modules/services/off_loop.hpp"

namespace corvel::shell::bridge {

namespace {

// A sender that is not the top-level document has no page URL the shell can
// vouch for: it counts as remote with an empty URL, which no grant accepts.
RequestOrigin origin_of(const IncomingMessage& message, const OriginRules& rules) {
  if (message.top_document_url) {
    if (auto url = Url::parse(*message.top_document_url)) {
      return classify_origin(std::move(*url), rules);
    }
  }
  return RequestOrigin::remote(Url{});
}

}  // namespace

std::variant<std::string, AnswerLater> answer_or_defer(const IncomingMessage& message, const BridgePolicy& policy,
                                                       const modules::CallScope& scope) {
  // The sender before the request: one that speaks for no page gets its
  // refusal from the id and the key, and its arguments are never built.
  const RequestOrigin origin = origin_of(message, policy.origin_rules);
  const auto arguments = message.top_document_url ? Arguments::read : Arguments::skipped;
  auto request = decode_request(message.body, arguments);
  if (!request) {
    return encode_failure(request.error().id, request.error().message);
  }
  const auto route_of = [&](const Request& decoded) {
    return route_request(policy.authority,
                         CommandRequest{decoded.key, message.window_label, message.webview_label, origin},
                         modules::served_modules());
  };
  Route route = route_of(*request);

  if (const auto* reject = std::get_if<RejectRequest>(&route)) {
    return encode_failure(request->id, reject->message);
  }
  if (std::holds_alternative<HandToApplication>(route)) {
    // The program registers no commands of its own.
    return encode_failure(request->id, command_not_found(request->key));
  }
  if (arguments == Arguments::skipped) {
    // Granted after all: the module needs the arguments. The route names the
    // module and command by views into the request, so it is made again
    // from the request that now lives.
    request = decode_request(message.body);
    if (!request) {
      return encode_failure(request.error().id, request.error().message);
    }
    route = route_of(*request);
  }
  const auto& dispatch = std::get<DispatchToModule>(route);
  const modules::ModuleRequest module_request{dispatch.module, dispatch.command, request->args,
                                              CommandGrants{policy.authority, dispatch.grants}};
  const auto result = policy.run_module(module_request, scope);
  if (services::answers_later(result)) {
    return AnswerLater{request->id};
  }
  return encode_result(request->id, result);
}

std::string answer_message(const IncomingMessage& message, const BridgePolicy& policy,
                           const modules::CallScope& scope) {
  return std::get<std::string>(answer_or_defer(message, policy, scope));
}

std::string encode_result(std::uint64_t id, const CommandResult& result) {
  return result ? encode_success(id, *result) : encode_failure(id, result.error());
}

}  // namespace corvel::shell::bridge
