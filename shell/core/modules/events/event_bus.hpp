#pragma once
// The event bus between pages and the shell. A page listens in its own web
// view; an event goes to the listeners of its name in the web views its
// target names, and reaches each document that listens as one script that
// calls the page-side dispatcher (events.js):
//
//   window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(
//       <event name>, <payload's JSON text>, [[<listener id>, <handler>], ...],
//       <document>)
//
// `handler` is the number the page chose for its callback when it listened,
// so an event that arrives before the page has its listener id still finds
// the callback. `document` is the id the listening document chose for
// itself: the engine runs a script in whatever document is current when it
// gets to it, which during a navigation may already be the next one, and
// that document, whose own id differs, ignores the delivery. Listeners
// belong to the page that made them and go when the web view's page
// navigates away or the web view goes.
//
// Used on the shell's loop thread only.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace corvel::shell::events {

// Below 2^53, so a page's numbers hold them exactly.
using ListenerId = std::uint64_t;
using HandlerId = std::uint64_t;

inline constexpr std::size_t max_listeners_per_webview = 4096;
inline constexpr std::size_t max_document_id_length = 64;

// Which web views an event goes to.
struct EventTarget {
  enum class Kind {
    any,      // every web view
    window,   // the web views of the window labelled `label`
    webview,  // the web view labelled `label`
    label,    // a web view labelled `label`, or the web views of such a window
  };
  Kind kind = Kind::any;
  std::string label;

  bool reaches(std::string_view webview_label, std::string_view window_label) const;
};

// One script for one document of one web view.
struct Delivery {
  std::string webview_label;
  std::string script;
};

class EventBus {
 public:
  // A listener for `event` (a valid name) of the document `document` (1 to
  // 64 letters, digits, "-" or "_") in the web view `webview_label` of the
  // window `window_label`.
  std::expected<ListenerId, std::string> listen(std::string_view webview_label, std::string_view window_label,
                                                std::string_view event, HandlerId handler, std::string_view document);

  // Removes a listener of that web view's page.
  [[nodiscard]] std::expected<void, std::string> unlisten(std::string_view webview_label, ListenerId id);

  // The scripts that deliver `event` with `payload` to the listeners the
  // target reaches, one per document of each web view, in the order the web
  // views, and then their documents, first listened.
  std::vector<Delivery> emit(const EventTarget& target, std::string_view event, const nlohmann::json& payload) const;

  // The web view's page navigated away, or the web view went.
  void drop_webview(std::string_view webview_label);

  std::size_t listener_count(std::string_view webview_label) const;

 private:
  struct Listener {
    ListenerId id;
    HandlerId handler;
    std::string event;
    std::string document;
  };
  struct WebviewListeners {
    std::string webview_label;
    std::string window_label;
    std::vector<Listener> listeners;
  };

  WebviewListeners* find(std::string_view webview_label);

  std::vector<WebviewListeners> webviews_;
  ListenerId next_id_ = 1;
};

// The JSON text of `value` as a script may embed it: every non-ASCII
// character escaped (U+2028 and U+2029 included), invalid UTF-8 replaced.
std::string script_json(const nlohmann::json& value);

}  // namespace corvel::shell::events
