// A page's message through WebView2's channel on its way to the core: the
// token of a sender that is not the current document is dropped, and a
// request whose handling fails outside the core's guard is answered with
// the failure for its id while the exception goes on (the COM callback makes
// it E_UNEXPECTED, see ComObjects in com_abi_test.cpp).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "win32/backend/web_message.hpp"
#include "quiet_events.hpp"

namespace corvel::shell::win32 {
namespace {

using ::testing::ElementsAreArray;

constexpr std::string_view answer = R"({"id":7,"ok":true,"value":null})";
constexpr std::string_view failure = R"({"error":"internal error: the shell could not answer this request","id":7,)"
                                     R"("ok":false})";

// The core: answers every request at once, or fails outside its own guard
// before it answers.
class Core final : public QuietEvents {
 public:
  bool fails = false;
  std::vector<std::string> tokens;

  void bridge_message(std::string_view token, std::string_view, backend::BridgeReply reply) override {
    tokens.emplace_back(token);
    if (fails) throw std::runtime_error("lost on the way");
    reply(std::string{answer});
  }
  void bridge_message_too_large(std::string_view, std::size_t, backend::BridgeReply reply) override {
    reply(std::string{answer});
  }
};

struct Case {
  std::string_view what;
  std::optional<std::wstring> text;  // the posted string, or
  std::string json;                  // the JSON text of what was posted
  bool from_the_document = true;
  bool core_fails = false;
  bool first_reply_fails = false;  // the answer cannot be sent (converted, posted)
  std::vector<std::string_view> answers;
  bool throws = false;
  std::vector<std::string_view> tokens;
};

TEST(WebMessage, EveryRequestWithAnIdIsAnsweredWhateverFails) {
  const std::wstring request = L"page-token\n{\"id\":7,\"key\":\"plugin:window|title\"}";
  const std::wstring huge =
      L"page-token\n{\"id\":7,\"key\":\"plugin:window|title\",\"args\":\"" + std::wstring(1024 * 1024, L'x') + L"\"}";
  const std::string object = R"({"token":"page-token","body":"{\"id\":7,\"key\":\"plugin:window|title\"}"})";
  const Case cases[] = {
      {"answered", request, {}, true, false, false, {answer}, false, {"page-token"}},
      {"from another origin", request, {}, false, false, false, {answer}, false, {""}},
      {"the object form", std::nullopt, object, true, false, false, {answer}, false, {"page-token"}},
      {"the core fails", request, {}, true, true, false, {failure}, true, {"page-token"}},
      {"the core fails on the object form", std::nullopt, object, true, true, false, {failure}, true, {"page-token"}},
      {"the answer cannot be sent", request, {}, true, false, true, {failure}, true, {"page-token"}},
      {"the refusal of a request too large cannot be sent", huge, {}, true, false, true, {failure}, true, {}},
      {"no id to answer",
       L"page-token\n{\"key\":\"plugin:window|title\"}",
       {},
       true,
       true,
       false,
       {},
       true,
       {"page-token"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Core core;
    core.fails = c.core_fails;
    std::vector<std::string> answers;
    bool reply_fails = c.first_reply_fails;
    const auto reply = [&](std::string text) {
      if (std::exchange(reply_fails, false)) throw std::runtime_error("could not convert");
      answers.push_back(std::move(text));
    };
    const WebMessage message{c.text ? std::optional<std::wstring_view>(*c.text) : std::nullopt, c.json,
                             c.from_the_document};
    bool thrown = false;
    try {
      route_web_message(message, core, reply);
    } catch (const std::runtime_error&) {
      thrown = true;
    }
    EXPECT_EQ(thrown, c.throws);
    EXPECT_THAT(answers, ElementsAreArray(c.answers));
    EXPECT_THAT(core.tokens, ElementsAreArray(c.tokens));
  }
}

}  // namespace
}  // namespace corvel::shell::win32
