// The event module's commands: listeners of the calling page, events to
// every web view or to a target, and malformed requests.

#include <gtest/gtest.h>

#include "support/services_harness.hpp"

namespace corvel::shell::testing {
namespace {

// Builds the script the tests expect: a dispatch call guarded by a check that
// window.__CORVEL_EVENTS__ exists, with the given text pasted unchanged between the parentheses,
// so callers write the argument list as JSON source; dispatch_of("1") ends in "dispatch(1)".
std::string dispatch_of(std::string_view arguments) {
  return "window.__CORVEL_EVENTS__&&window.__CORVEL_EVENTS__.dispatch(" + std::string{arguments} + ")";
}

TEST(EventModule, EmitReachesListenersOfEveryWebViewAndEmitToOnlyTheTarget) {
  ServicesHarness harness;
  // The fourth argument names the calling web view; the listener id it answers is put into the
  // expected scripts with dump(), so the test does not depend on how ids are numbered.
  const Json main_listener =
      harness.call("event", "listen", Json{{"event", "quote"}, {"handler", 4}, {"document", "m"}}, "main").value();
  const Json side_listener =
      harness.call("event", "listen", Json{{"event", "quote"}, {"handler", 1}, {"document", "s"}}, "side").value();

  EXPECT_EQ(harness.call("event", "emit", Json{{"event", "quote"}, {"payload", {{"price", 1.5}}}}), Json(nullptr));
  // The arguments are the event name, the payload as a JSON string holding its own serialised text
  // (hence the escaped quotes), the page's [listener id, handler] pairs, and the page's document
  // name.
  const auto expected_main = dispatch_of(R"("quote","{\"price\":1.5}",[[)" + main_listener.dump() + R"(,4]],"m")");
  const auto expected_side = dispatch_of(R"("quote","{\"price\":1.5}",[[)" + side_listener.dump() + R"(,1]],"s")");
  // ASSERT rather than EXPECT keeps the indexing below in range; main's script is expected before
  // side's.
  ASSERT_EQ(harness.sink.evaluated.size(), 2u);
  EXPECT_EQ(harness.sink.evaluated[0], std::pair(std::string{"main"}, expected_main));
  EXPECT_EQ(harness.sink.evaluated[1], std::pair(std::string{"side"}, expected_side));

  harness.sink.evaluated.clear();
  // Three spellings of one target: a bare label, a web view kind with a label and a window kind
  // with a label; each must reach only "side", giving three scripts.
  for (const Json& target :
       {Json("side"), Json{{"kind", "webview"}, {"label", "side"}}, Json{{"kind", "window"}, {"label", "side"}}}) {
    EXPECT_EQ(harness.call("event", "emit_to", Json{{"target", target}, {"event", "quote"}}), Json(nullptr));
  }
  ASSERT_EQ(harness.sink.evaluated.size(), 3u);
  for (const auto& [webview, script] : harness.sink.evaluated) {
    EXPECT_EQ(webview, "side");
    // No payload was given, so the payload text is the JSON string "null".
    EXPECT_EQ(script, dispatch_of(R"("quote","null",[[)" + side_listener.dump() + R"(,1]],"s")"));
  }

  harness.sink.evaluated.clear();
  // Kind "any" needs no label and reaches both pages that listen.
  EXPECT_EQ(harness.call("event", "emit_to", Json{{"target", {{"kind", "any"}}}, {"event", "quote"}}), Json(nullptr));
  EXPECT_EQ(harness.sink.evaluated.size(), 2u);
}

TEST(EventModule, UnlistenStopsDeliveryAndOnlyForTheOwningPage) {
  ServicesHarness harness;
  const Json id =
      harness.call("event", "listen", Json{{"event", "x"}, {"handler", 0}, {"document", "m"}}, "main").value();
  const std::string unknown = "unknown listener id " + id.dump() + " (never made by this page, or already removed)";
  // Only the page that made a listener may remove it: "side" gets the same text as for an id that
  // never existed, and the listener stays until "main" removes it.
  EXPECT_EQ(harness.call("event", "unlisten", Json{{"id", id}}, "side").error(), unknown);
  EXPECT_EQ(harness.call("event", "unlisten", Json{{"id", id}}, "main"), Json(nullptr));
  // value() fails the test if emit errs; with the only listener gone, no script is evaluated.
  harness.call("event", "emit", Json{{"event", "x"}}).value();
  EXPECT_TRUE(harness.sink.evaluated.empty());
}

TEST(EventModule, MalformedRequests) {
  ServicesHarness harness;
  // Each row holds a command, its arguments as JSON text and the exact error; rows that drop one
  // field at a time show the order fields are checked in, e.g. "event" before "handler" before
  // "document", and "target" before "event".
  const BadRequest requests[] = {
      {"listen", "[]", "invalid args: expected an object"},
      {"listen", R"({"handler": 1})", "invalid args: \"event\" is missing"},
      {"listen", R"({"event": "x"})", "invalid args: \"handler\" is missing"},
      {"listen", R"({"event": "x", "handler": "f"})",
       "invalid args: \"handler\" must be an integer from 0 to 2^53 - 1"},
      {"listen", R"({"event": "x", "handler": 1})", "invalid args: \"document\" is missing"},
      {"listen", R"({"event": "x", "handler": 1, "document": 7})", "invalid args: \"document\" must be a string"},
      {"listen", R"({"event": "x", "handler": 1, "document": "a.b"})",
       "invalid args: \"document\" must be 1 to 64 letters, digits, - or _"},
      {"listen", R"({"event": "", "handler": 1, "document": "d"})", "invalid event name: it is empty"},
      {"listen", R"({"event": "a b", "handler": 1, "document": "d"})",
       "invalid event name \"a b\": only letters, digits and - / : _ are allowed"},
      {"unlisten", "{}", "invalid args: \"id\" is missing"},
      {"unlisten", R"({"id": 1.5})", "invalid args: \"id\" must be an integer from 0 to 2^53 - 1"},
      {"unlisten", R"({"id": 404})", "unknown listener id 404 (never made by this page, or already removed)"},
      {"emit", "7", "invalid args: expected an object"},
      {"emit", R"({"payload": 1})", "invalid args: \"event\" is missing"},
      {"emit", R"({"event": "x.y"})", "invalid event name \"x.y\": only letters, digits and - / : _ are allowed"},
      {"emit", R"({"event": "corvel:window-resized"})",
       "event name \"corvel:window-resized\" is reserved for the shell's own events"},
      {"emit_to", R"({"event": "x"})", "invalid args: \"target\" is missing"},
      {"emit_to", R"({"target": "", "event": "x"})",
       R"(invalid args: "target" must be a label or {"kind": "any" | "window" | "webview" | "label", "label": string})"},
      {"emit_to", R"({"target": 3, "event": "x"})",
       R"(invalid args: "target" must be a label or {"kind": "any" | "window" | "webview" | "label", "label": string})"},
      {"emit_to", R"({"target": {"kind": "tray"}, "event": "x"})",
       R"(invalid args: "target" must be a label or {"kind": "any" | "window" | "webview" | "label", "label": string})"},
      {"emit_to", R"({"target": {"kind": "window"}, "event": "x"})",
       R"(invalid args: "target" must be a label or {"kind": "any" | "window" | "webview" | "label", "label": string})"},
      {"emit_to", R"({"target": "main"})", "invalid args: \"event\" is missing"},
  };
  expect_errors(harness, "event", requests);
  // None of the refused requests evaluated a script or left a listener on "main".
  EXPECT_TRUE(harness.sink.evaluated.empty());
  EXPECT_EQ(harness.bus.listener_count("main"), 0u);
}

}  // namespace
}  // namespace corvel::shell::testing
