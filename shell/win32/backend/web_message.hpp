#pragma once
// One message from a page through WebView2's message channel, from what the
// runtime hands over to the core's bridge: a request over the size limit is
// refused before any copy of its text, the envelope is read, and a sender
// that is not the web view's current document presents no token.
//
// A request whose id could be read is answered whatever happens: should the
// handling fail by an exception outside the core's own guard (converting an
// answer, running out of memory), the page gets the failure for that id, and
// the exception goes on to the caller, whose COM callback turns it into
// E_UNEXPECTED for the runtime.

#include <optional>
#include <string_view>

#include "runtime/backend.hpp"

namespace corvel::shell::win32 {

// What the runtime handed over for one message.
struct WebMessage {
  // The posted string, in the runtime's own UTF-16 copy; nothing when the
  // page posted something else, whose JSON text `json` is then.
  std::optional<std::wstring_view> text;
  std::string_view json;
  // The sender is the document the core was told of last.
  bool from_the_document = false;
};

void route_web_message(const WebMessage& message, backend::WindowEvents& events, backend::BridgeReply reply);

}  // namespace corvel::shell::win32
