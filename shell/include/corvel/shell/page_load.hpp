#pragma once
// What the page-load hook learns about a navigation of a web view.

#include <cstdint>
#include <string>

namespace corvel::shell {

enum class PageLoadEvent : std::uint8_t {
  started,   // the new top-level document's content starts to load
  finished,  // the navigation completed, whether it succeeded or failed
};

struct PageLoadPayload {
  // The web view's current URL when the engine reported the event, as an
  // absolute URL (the shell calls the hook only when it parses as one).
  std::string url;
  PageLoadEvent event = PageLoadEvent::started;

  friend bool operator==(const PageLoadPayload&, const PageLoadPayload&) = default;
};

}  // namespace corvel::shell
