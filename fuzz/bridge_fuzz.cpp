// Whole bridge messages, from the request text to the answer text: decoding,
// the sender's origin, the permission check, routing and every module the
// shell serves (window, webview, app, path, image, resources, event, menu)
// over a window system of fakes.
//
// Input: a sender line, a line feed, then one or more request texts split at
// NUL bytes (which no JSON text holds), answered in order for the same page,
// so that later requests can use what earlier ones made (resource ids,
// listeners, menus); path requests are answered under the POSIX and the
// Windows path rules. The sender line is "<window label> <top document URL>";
// a label alone stands for a frame or an earlier document, which no grant
// covers. Input without a line feed is one request from the main window's
// page.
//
// Every answer must be one JSON object {"id", "ok", "value" | "error"} with
// the request's id when it had a usable one, and a sender no grant covers
// must never get a successful answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/dispatcher.hpp"
#include "bridge/protocol.hpp"
#include "bridge_fakes.hpp"
#include "fake_platform.hpp"
#include "test_context.hpp"

namespace {

using corvel::shell::Json;

struct Sender {
  std::string_view window = "main";
  std::optional<std::string_view> top_document_url = "https://app.example.test/orders?id=4#top";
};

// The origin the fake backend serves the shell's own content at.
constexpr std::string_view served_origin = "corvel://localhost";

// Granted to the window "main" for the local pages (the served origin, the
// frontend's origin) and the frontend's "www" host, and nothing else.
bool is_granted(const Sender& sender) {
  if (sender.window != "main" || !sender.top_document_url) return false;
  const auto url = corvel::Url::parse(*sender.top_document_url);
  if (!url) return false;
  // A non-special URL has an opaque origin: its scheme and host (with any
  // port) say whether it is the served one.
  const bool served = url->scheme() == "corvel" && url->host() == "localhost";
  const std::string origin = url->origin();
  return served || origin == "https://app.example.test" || origin == "https://www.app.example.test";
}

void check_answer(std::string_view body, const std::string& answer, bool granted) {
  const Json parsed = Json::parse(answer, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || parsed.size() != 3) __builtin_trap();
  const auto ok = parsed.find("ok");
  if (ok == parsed.end() || !ok->is_boolean()) __builtin_trap();
  if (ok->get<bool>() ? !parsed.contains("value") : !parsed["error"].is_string()) __builtin_trap();

  const auto request = corvel::shell::bridge::decode_request(body);
  const auto id = request ? std::optional{request->id} : request.error().id;
  if (id ? parsed["id"] != Json(*id) : !parsed["id"].is_null()) __builtin_trap();
  // The bridge's own channel fetch needs no grant; it never succeeds here,
  // as no channel data is ever waiting.
  if (ok->get<bool>() && !granted) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace corvel::shell;
  static const AppContext context = testing::make_test_context();
  static const OriginRules rules{context.build.frontend_url, {corvel::Url::parse(served_origin).value()}};

  std::string_view input(reinterpret_cast<const char*>(data), size);
  Sender sender;
  if (const std::size_t line_end = input.find('\n'); line_end != std::string_view::npos) {
    const std::string_view line = input.substr(0, line_end);
    const std::size_t space = line.find(' ');
    sender.window = line.substr(0, space);
    sender.top_document_url = space == std::string_view::npos ? std::nullopt : std::optional{line.substr(space + 1)};
    input.remove_prefix(line_end + 1);
  }
  const bool granted = is_granted(sender);

  // One page's shell state, fresh for each input.
  testing::FakePlatform platform;
  testing::FakeWindow window;
  testing::FakeWebview webview;
  fuzzing::PageServices page;
  const std::array<modules::WebviewSummary, 2> webviews{{{sender.window, sender.window}, {"side", "side"}}};
  const services::ModuleServices services = page.services(paths::PathStyle::posix);
  const services::ModuleServices windows_services = page.services(paths::PathStyle::windows);
  const modules::CallScope scope{.app = context,
                                 .platform = platform,
                                 .window = window,
                                 .webview = webview,
                                 .window_label = sender.window,
                                 .webview_label = sender.window,
                                 .resources = page.resources(),
                                 .webviews = webviews,
                                 .services = &services,
                                 .menus = &page.menus()};
  modules::CallScope windows_scope = scope;
  windows_scope.services = &windows_services;
  while (true) {
    const std::size_t end = input.find('\0');
    const std::string_view body = input.substr(0, end);
    const bridge::IncomingMessage message{body, sender.top_document_url, sender.window, sender.window};
    check_answer(body, bridge::answer_message(message, {context.access, rules}, scope), granted);
    // The path commands keep no state: they answer under the Windows rules
    // too, which the Windows build uses.
    if (body.find("plugin:path|") != std::string_view::npos) {
      check_answer(body, bridge::answer_message(message, {context.access, rules}, windows_scope), granted);
    }
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return 0;
}
