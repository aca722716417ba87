#include "modules/events/event_bus.hpp"

#include <algorithm>
#include <map>
#include <utility>

#include "modules/events/event_names.hpp"

namespace corvel::shell::events {

namespace {

constexpr std::uint64_t max_page_number = (std::uint64_t{1} << 53) - 1;

bool is_document_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_document_id(std::string_view document) {
  return !document.empty() && document.size() <= max_document_id_length &&
         std::ranges::all_of(document, is_document_character);
}

}  // namespace

bool EventTarget::reaches(std::string_view webview_label, std::string_view window_label) const {
  switch (kind) {
    case Kind::any:
      return true;
    case Kind::window:
      return window_label == label;
    case Kind::webview:
      return webview_label == label;
    case Kind::label:
      return webview_label == label || window_label == label;
  }
  return false;
}

std::string script_json(const nlohmann::json& value) {
  return value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

EventBus::WebviewListeners* EventBus::find(std::string_view webview_label) {
  const auto found = std::ranges::find(webviews_, webview_label, &WebviewListeners::webview_label);
  return found == webviews_.end() ? nullptr : &*found;
}

std::expected<ListenerId, std::string> EventBus::listen(std::string_view webview_label, std::string_view window_label,
                                                        std::string_view event, HandlerId handler,
                                                        std::string_view document) {
  if (auto valid = check_event_name(event); !valid) {
    return std::unexpected(valid.error());
  }
  if (handler > max_page_number) {
    return std::unexpected(std::string{"invalid args: \"handler\" must be an integer from 0 to 2^53 - 1"});
  }
  if (!is_document_id(document)) {
    return std::unexpected(std::string{"invalid args: \"document\" must be 1 to 64 letters, digits, - or _"});
  }
  WebviewListeners* webview = find(webview_label);
  if (webview == nullptr) {
    webview = &webviews_.emplace_back(WebviewListeners{std::string{webview_label}, std::string{window_label}, {}});
  }
  if (webview->listeners.size() >= max_listeners_per_webview) {
    return std::unexpected("listener limit reached: a page may have at most " +
                           std::to_string(max_listeners_per_webview) + " listeners; unlisten some first");
  }
  if (next_id_ > max_page_number) {
    return std::unexpected(std::string{"listener ids are used up"});
  }
  const ListenerId id = next_id_++;
  webview->listeners.push_back(Listener{id, handler, std::string{event}, std::string{document}});
  return id;
}

std::expected<void, std::string> EventBus::unlisten(std::string_view webview_label, ListenerId id) {
  if (WebviewListeners* webview = find(webview_label)) {
    const auto erased = std::erase_if(webview->listeners, [id](const Listener& listener) { return listener.id == id; });
    if (erased > 0) {
      return {};
    }
  }
  return std::unexpected("unknown listener id " + std::to_string(id) +
                         " (never made by this page, or already removed)");
}

std::vector<Delivery> EventBus::emit(const EventTarget& target, std::string_view event,
                                     const nlohmann::json& payload) const {
  std::vector<Delivery> deliveries;
  std::string arguments;  // the name and payload, made once for every document
  for (const auto& webview : webviews_) {
    if (!target.reaches(webview.webview_label, webview.window_label)) {
      continue;
    }
    // A web view's listeners normally belong to one document; those of each
    // document go in a script of their own, which only that document takes.
    std::vector<std::pair<std::string_view, std::string>> documents;  // document, its pairs
    std::map<std::string_view, std::size_t> document_index;
    for (const auto& listener : webview.listeners) {
      if (listener.event != event) {
        continue;
      }
      const auto [entry, added] = document_index.try_emplace(listener.document, documents.size());
      if (added) {
        documents.emplace_back(listener.document, std::string{});
      }
      std::string& pairs = documents[entry->second].second;
      pairs += pairs.empty() ? "[" : ",[";
      pairs += std::to_string(listener.id) + "," + std::to_string(listener.handler) + "]";
    }
    if (documents.empty()) {
      continue;
    }
    if (arguments.empty()) {
      // The payload goes as its JSON text, for the page to parse: read as a
      // script literal, a "__proto__" key would set the object's prototype
      // instead of making a key.
      arguments = script_json(event) + "," +
                  script_json(payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
    for (const auto& [document, pairs] : documents) {
      deliveries.push_back(Delivery{
          webview.webview_label,
          "window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(" + arguments + ",[" + pairs + "]," +
              script_json(document) + ")",
      });
    }
  }
  return deliveries;
}

void EventBus::drop_webview(std::string_view webview_label) {
  std::erase_if(webviews_, [&](const WebviewListeners& webview) { return webview.webview_label == webview_label; });
}

std::size_t EventBus::listener_count(std::string_view webview_label) const {
  const auto found = std::ranges::find(webviews_, webview_label, &WebviewListeners::webview_label);
  return found == webviews_.end() ? 0 : found->listeners.size();
}

}  // namespace corvel::shell::events
