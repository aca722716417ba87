// The event bus: names, listeners per page, targets, delivery scripts and
// the shell's window event payloads.

#include <gtest/gtest.h>

#include "modules/events/event_bus.hpp"
#include "modules/events/event_names.hpp"
#include "modules/events/window_events.hpp"

namespace corvel::shell::events {
namespace {

using Json = nlohmann::json;

TEST(EventNames, OnlyShortNamesOfTheAllowedCharacters) {
  // Letters, digits and - / : _ are allowed. A name of exactly 256 characters passes, while 257,
  // an empty name, a space, a dot or a non-ASCII letter is refused.
  for (const std::string_view name : {"a", "data-ready", "orders/filled", "app:theme_changed", "Z9"}) {
    EXPECT_TRUE(check_page_event_name(name).has_value()) << name;
  }
  EXPECT_TRUE(check_event_name(std::string(256, 'x')).has_value());
  const std::pair<std::string, std::string_view> refused[] = {
      {"", "invalid event name: it is empty"},
      {std::string(257, 'x'), "invalid event name: longer than 256 characters"},
      {"a b", "invalid event name \"a b\": only letters, digits and - / : _ are allowed"},
      {"caf\xc3\xa9", "invalid event name \"caf\xc3\xa9\": only letters, digits and - / : _ are allowed"},
      {"x.y", "invalid event name \"x.y\": only letters, digits and - / : _ are allowed"},
  };
  for (const auto& [name, error] : refused) {
    EXPECT_EQ(check_event_name(name).error(), error);
  }
  // Pages may listen to the shell's names but not raise them.
  EXPECT_TRUE(check_event_name(window_resized).has_value());
  EXPECT_EQ(check_page_event_name(window_resized).error(),
            "event name \"corvel:window-resized\" is reserved for the shell's own events");
}

TEST(EventBus, DeliversOneScriptPerWebViewToTheListenersOfTheName) {
  EventBus bus;
  // The arguments are the web view label, the window label, the event name, the page's handler
  // number and the document token.
  const ListenerId first = bus.listen("main", "main", "ping", 7, "page").value();
  const ListenerId second = bus.listen("main", "main", "ping", 8, "page").value();
  bus.listen("main", "main", "other", 9, "page").value();
  const ListenerId side = bus.listen("side", "tools", "ping", 1, "page").value();

  // A default target reaches every web view. Main's two ping listeners share one script, in listen
  // order, while listener 9 waits on another name. The payload travels as its JSON text inside a
  // string literal.
  const auto deliveries = bus.emit(EventTarget{}, "ping", Json{{"n", 1}});
  ASSERT_EQ(deliveries.size(), 2u);
  EXPECT_EQ(deliveries[0].webview_label, "main");
  EXPECT_EQ(deliveries[0].script,
            "window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(\"ping\",\"{\\\"n\\\":1}\",[[" +
                std::to_string(first) + ",7],[" + std::to_string(second) + ",8]],\"page\")");
  EXPECT_EQ(deliveries[1].webview_label, "side");
  EXPECT_EQ(deliveries[1].script,
            "window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(\"ping\",\"{\\\"n\\\":1}\",[[" +
                std::to_string(side) + ",1]],\"page\")");
  // A name with no listeners gives no deliveries.
  EXPECT_TRUE(bus.emit(EventTarget{}, "nobody", nullptr).empty());
}

TEST(EventBus, TargetsPickWebViewsByLabel) {
  EventBus bus;
  bus.listen("main", "main", "e", 1, "page").value();
  bus.listen("panel", "main", "e", 2, "page").value();  // a second web view of window "main"
  bus.listen("tools", "tools-window", "e", 3, "page").value();
  using Kind = EventTarget::Kind;
  struct Case {
    Kind kind;
    std::string_view label;
    std::vector<std::string> reached;
  };
  // A window target matches the window label and a webview target matches the web view label. A
  // label target matches either, so "tools-window" reaches the tools web view and "main" reaches
  // both web views of that window.
  const Case cases[] = {
      {Kind::any, "", {"main", "panel", "tools"}},
      {Kind::window, "main", {"main", "panel"}},
      {Kind::webview, "main", {"main"}},
      {Kind::label, "main", {"main", "panel"}},
      {Kind::label, "tools", {"tools"}},
      {Kind::label, "tools-window", {"tools"}},
      {Kind::window, "tools", {}},
      {Kind::webview, "ma*", {}},  // labels are exact
  };
  for (const auto& [kind, label, reached] : cases) {
    std::vector<std::string> labels;
    for (const auto& delivery : bus.emit(EventTarget{kind, std::string{label}}, "e", nullptr)) {
      labels.push_back(delivery.webview_label);
    }
    EXPECT_EQ(labels, reached) << label;
  }
}

TEST(EventBus, ListenersBelongToTheirPage) {
  EventBus bus;
  const ListenerId id = bus.listen("main", "main", "e", 1, "page").value();
  const std::string unknown =
      "unknown listener id " + std::to_string(id) + " (never made by this page, or already removed)";
  // Another web view cannot remove this listener, and it gets the same message as for an id that
  // was already removed.
  EXPECT_EQ(bus.unlisten("side", id).error(), unknown);  // another web view's page
  ASSERT_TRUE(bus.unlisten("main", id).has_value());
  EXPECT_EQ(bus.unlisten("main", id).error(), unknown);  // twice

  bus.listen("main", "main", "e", 1, "page").value();
  bus.listen("side", "side", "e", 1, "page").value();
  // drop_webview removes all of that web view's listeners at once, and the other web view keeps
  // its own.
  bus.drop_webview("main");  // the page navigated away
  EXPECT_EQ(bus.listener_count("main"), 0u);
  ASSERT_EQ(bus.emit(EventTarget{}, "e", nullptr).size(), 1u);
  EXPECT_EQ(bus.listener_count("side"), 1u);
}

// A script reaches whatever document is current when the engine runs it:
// each names the document whose listeners it is for, and a web view whose
// listeners came from two documents gets one script for each.
TEST(EventBus, EachScriptNamesTheDocumentItsListenersCameFrom) {
  EventBus bus;
  // The listen order interleaves the documents: the second "leaving" listener comes after the
  // "arriving" one.
  const ListenerId leaving = bus.listen("main", "main", "e", 1, "leaving").value();
  const ListenerId side = bus.listen("side", "side", "e", 1, "other").value();
  const ListenerId arriving = bus.listen("main", "main", "e", 1, "arriving").value();
  const ListenerId leaving_too = bus.listen("main", "main", "e", 2, "leaving").value();

  const auto script = [](std::string_view pairs, std::string_view document) {
    return "window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(\"e\",\"null\",[" + std::string{pairs} +
           "],\"" + std::string{document} + "\")";
  };
  const auto pair = [](ListenerId id, int handler) {
    return "[" + std::to_string(id) + "," + std::to_string(handler) + "]";
  };
  // Deliveries are grouped by web view and document, so both "leaving" listeners share one script
  // even though an "arriving" listener was added between them.
  const auto deliveries = bus.emit(EventTarget{}, "e", nullptr);
  ASSERT_EQ(deliveries.size(), 3u);
  EXPECT_EQ(deliveries[0].webview_label, "main");
  EXPECT_EQ(deliveries[0].script, script(pair(leaving, 1) + "," + pair(leaving_too, 2), "leaving"));
  EXPECT_EQ(deliveries[1].webview_label, "main");
  EXPECT_EQ(deliveries[1].script, script(pair(arriving, 1), "arriving"));
  EXPECT_EQ(deliveries[2].webview_label, "side");
  EXPECT_EQ(deliveries[2].script, script(pair(side, 1), "other"));
}

TEST(EventBus, ADocumentIdIsAShortPlainToken) {
  EventBus bus;
  // A token of 1 to 64 letters, digits, - or _ is accepted, 64 included.
  for (const std::string& document : {std::string{"0"}, std::string{"9f86d081884c7d659a2feaa0c55ad015"},
                                      std::string{"A-z_9"}, std::string(64, 'd')}) {
    EXPECT_TRUE(bus.listen("main", "main", "e", 1, document).has_value()) << document;
  }
  for (const std::string& document : {std::string{}, std::string(65, 'd'), std::string{"a b"},
                                      std::string{"\")alert(1)//"}, std::string{"caf\xc3\xa9"}}) {
    EXPECT_EQ(bus.listen("main", "main", "e", 1, document).error(),
              "invalid args: \"document\" must be 1 to 64 letters, digits, - or _")
        << document;
  }
}

TEST(EventBus, ListenRefusesBadNamesHandlersAndTooManyListeners) {
  EventBus bus;
  EXPECT_EQ(bus.listen("main", "main", "", 1, "page").error(), "invalid event name: it is empty");
  // Handlers go up to 2^53 - 1, the largest integer a JavaScript number holds exactly, so 2^53
  // itself is refused.
  EXPECT_EQ(bus.listen("main", "main", "e", std::uint64_t{1} << 53, "page").error(),
            "invalid args: \"handler\" must be an integer from 0 to 2^53 - 1");
  // Fills the page's quota of max_listeners_per_webview, which the message states as 4096, so that
  // one more is refused.
  for (std::size_t i = 0; i < max_listeners_per_webview; ++i) {
    ASSERT_TRUE(bus.listen("main", "main", "e", i, "page").has_value());
  }
  EXPECT_EQ(bus.listen("main", "main", "e", 1, "page").error(),
            "listener limit reached: a page may have at most 4096 listeners; unlisten some first");
  EXPECT_TRUE(bus.listen("side", "side", "e", 1, "page").has_value());  // the limit is per page
}

TEST(EventBus, PayloadsAreEmbeddedAsInertScriptText) {
  EventBus bus;
  bus.listen("main", "main", "e", 1, "page").value();
  // The payload carries a script end tag, U+2028, both kinds of quotes, a backslash, an invalid
  // UTF-8 byte and a __proto__ key.
  const Json payload{{"text", "</script>\u2028\"'\\"}, {"bad", std::string{"\xff"}}, {"__proto__", {{"a", 1}}}};
  const auto deliveries = bus.emit(EventTarget{}, "e", payload);
  ASSERT_EQ(deliveries.size(), 1u);
  const std::string& script = deliveries[0].script;
  // Every byte is printable ASCII: line separators and invalid UTF-8 cannot
  // end the string literal or the script early.
  for (const char c : script) {
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << static_cast<int>(static_cast<unsigned char>(c));
  }
  // The arguments read back as JSON: the payload is its JSON text, which the
  // page parses, so that no key means anything to the script itself.
  const std::string_view call = "window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(";
  ASSERT_TRUE(script.starts_with(call) && script.ends_with(")")) << script;
  // Takes the text between the call prefix and the final parenthesis and wraps it in brackets, so
  // the four arguments parse as a JSON array; the payload is the second.
  const Json arguments = Json::parse("[" + script.substr(call.size(), script.size() - call.size() - 1) + "]");
  ASSERT_TRUE(arguments[1].is_string()) << script;
  // The invalid byte comes back as U+FFFD, and __proto__ survives as an ordinary key.
  EXPECT_EQ(Json::parse(arguments[1].get<std::string>()),
            (Json{{"text", "</script>\u2028\"'\\"}, {"bad", "\uFFFD"}, {"__proto__", {{"a", 1}}}}));
}

TEST(WindowEvents, PayloadsCarryLogicalAndPhysicalPixels) {
  // Physical is logical times the scale. 1280 times 1.5 is 1920, and 800.5 times 1.5 is 1200.75,
  // which the payload gives as 1201.0.
  EXPECT_EQ(resized_payload("main", {1280, 800.5}, 1.5),
            Json::parse(R"({"window":"main","logical":{"width":1280.0,"height":800.5},
                            "physical":{"width":1920.0,"height":1201.0},"scaleFactor":1.5})"));
  // Moves scale the same way and keep their sign: -10 times 2 is -20.
  EXPECT_EQ(moved_payload("main", {-10, 20}, 2),
            Json::parse(R"({"window":"main","logical":{"x":-10.0,"y":20.0},"physical":{"x":-20.0,"y":40.0},
                            "scaleFactor":2.0})"));
  // A scale factor of 0 is treated as 1, so the physical size equals the logical 100 by 50.
  EXPECT_EQ(scale_changed_payload("main", 0, {100, 50})["physical"],  // a broken factor counts as 1
            Json::parse(R"({"width":100.0,"height":50.0})"));
  EXPECT_EQ(focus_changed_payload("main", true), Json::parse(R"({"window":"main","focused":true})"));
  EXPECT_EQ(theme_changed_payload("main", Theme::dark), Json::parse(R"({"window":"main","theme":"dark"})"));
  EXPECT_EQ(close_requested_payload("main"), Json::parse(R"({"window":"main"})"));
}

}  // namespace
}  // namespace corvel::shell::events
