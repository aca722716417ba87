// The event module: listeners of the calling page, and events from it to
// every web view or to the ones a target names (event_bus.hpp).
//
//   listen   {event, handler, document} answers the listener id
//   unlisten {id}                       answers null
//   emit     {event, payload?}          answers null
//   emit_to  {target, event, payload?}  answers null
// A target is a label (text: a web view or window of that label) or
// {"kind": "any" | "window" | "webview" | "label", "label": text}.

#include <array>

#include "corvel/expected.hpp"
#include "modules/events/event_names.hpp"
#include "modules/services/args.hpp"
#include "modules/services/module_services.hpp"
#include "modules/tables.hpp"

namespace corvel::shell::services {

namespace {

using modules::CallScope;
using modules::Command;

using events::EventTarget;

// One message covers every malformed target, whichever part of it was wrong.
constexpr std::string_view bad_target =
    "invalid args: \"target\" must be a label or {\"kind\": \"any\" | \"window\" | \"webview\" | \"label\", "
    "\"label\": string}";

std::expected<EventTarget, std::string> target_arg(const Json& args) {
  // The key's presence is checked first because the const `operator[]` below is only used on a key
  // that exists.
  if (!args.is_object() || !args.contains("target")) {
    return std::unexpected(std::string{"invalid args: \"target\" is missing"});
  }
  const Json& target = args["target"];
  if (target.is_string()) {
    const auto& label = target.get_ref<const std::string&>();
    if (label.empty()) {
      return std::unexpected(std::string{bad_target});
    }
    return EventTarget{EventTarget::Kind::label, label};
  }
  if (!target.is_object()) {
    return std::unexpected(std::string{bad_target});
  }
  // A missing or non-string "kind" is reported as `bad_target`, not as `string_arg`'s own error.
  const auto kind = string_arg(target, "kind");
  if (!kind) {
    return std::unexpected(std::string{bad_target});
  }
  // "any" reads no label; any label given with it is ignored.
  if (*kind == "any") {
    return EventTarget{EventTarget::Kind::any, ""};
  }
  // Each of these kinds needs a non-empty string "label".
  constexpr std::array kinds{
      std::pair{std::string_view{"window"}, EventTarget::Kind::window},
      std::pair{std::string_view{"webview"}, EventTarget::Kind::webview},
      std::pair{std::string_view{"label"}, EventTarget::Kind::label},
  };
  for (const auto& [name, value] : kinds) {
    if (*kind == name) {
      const auto label = string_arg(target, "label");
      if (!label || label->empty()) {
        return std::unexpected(std::string{bad_target});
      }
      return EventTarget{value, std::string{*label}};
    }
  }
  return std::unexpected(std::string{bad_target});
}

// Shared by `emit` and `emit_to`, which have already made sure `args` is an object. It checks the
// event name, delivers the event, and answers JSON null.
CommandResult deliver(const ModuleServices& services, const EventTarget& target, const Json& args) {
  const auto event = string_arg(args, "event");
  if (!event) {
    return std::unexpected(event.error());
  }
  if (auto allowed = events::check_page_event_name(*event); !allowed) {
    return std::unexpected(allowed.error());
  }
  // An absent payload is sent as JSON null. Both arms of the conditional below are `const Json`
  // lvalues, so the payload is passed by reference.
  const Json no_payload = nullptr;
  const auto payload = args.find("payload");
  deliver_event(services.events, services.scripts, target, *event, payload == args.end() ? no_payload : *payload);
  return nullptr;
}

// All three fields are read before any failure is returned. The listener is registered under the
// calling web view's and window's labels.
CommandResult listen(const Json& args, const CallScope& scope) {
  const auto event = string_arg(args, "event");
  const auto handler = integer_arg(args, "handler");
  const auto document = string_arg(args, "document");
  if (auto failed = first_failure(event, handler, document)) {
    return *failed;
  }
  return scope.services->events.listen(scope.webview_label, scope.window_label, *event, *handler, *document);
}

CommandResult unlisten(const Json& args, const CallScope& scope) {
  const auto id = integer_arg(args, "id");
  if (!id) {
    return std::unexpected(id.error());
  }
  // Only the caller's web view label goes with the id.
  if (auto removed = scope.services->events.unlisten(scope.webview_label, *id); !removed) {
    return std::unexpected(removed.error());
  }
  return nullptr;
}

CommandResult emit(const Json& args, const CallScope& scope) {
  // `deliver` does not check the shape of `args`, so `emit` does it here; a default-constructed
  // `EventTarget` is the destination.
  if (auto object = check_object(args); !object) {
    return std::unexpected(object.error());
  }
  return deliver(*scope.services, EventTarget{}, args);
}

CommandResult emit_to(const Json& args, const CallScope& scope) {
  // `target_arg` has already required `args` to be an object.
  const auto target = target_arg(args);
  if (!target) {
    return std::unexpected(target.error());
  }
  return deliver(*scope.services, *target, args);
}

// Names the page calls, mapped to their handlers; `event_commands` exposes this table.
constexpr std::array commands{
    Command{"listen", listen},
    Command{"unlisten", unlisten},
    Command{"emit", emit},
    Command{"emit_to", emit_to},
};

}  // namespace

// Runs each script that `bus.emit` returns in the web view that delivery names, in the order they
// are returned. Each script is moved out of its delivery.
void deliver_event(events::EventBus& bus, ScriptSink& scripts, const events::EventTarget& target,
                   std::string_view event, const Json& payload) {
  for (auto& delivery : bus.emit(target, event, payload)) {
    scripts.evaluate_in(delivery.webview_label, std::move(delivery.script));
  }
}

// A view of the static array, valid for the whole program.
std::span<const modules::Command> event_commands() { return commands; }

}  // namespace corvel::shell::services
