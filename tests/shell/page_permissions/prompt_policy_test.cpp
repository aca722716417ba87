#include <gtest/gtest.h>

#include "page_permissions/prompt_policy.hpp"
#include "program_authority.hpp"

namespace corvel::shell::page_permissions {
namespace {

using enum PermissionVerdict;

constexpr std::string_view app_page = "https://zovudaveziva.example/trade";
constexpr std::string_view app_origin = "https://zovudaveziva.example";

struct Case {
  const char* name;
  std::string_view top;
  std::string_view frame;
  PermissionDecision expected;  // for every kind
};

navigation::AppOrigins own() {
  return navigation::AppOrigins::of(corvel::testing::program_authority(), corvel::testing::program_origin_rules());
}

TEST(PromptPolicy, WhoIsAskedForEachKind) {
  const Case cases[] = {
      {"own origin", app_page, "", {ask, std::string{app_origin}}},
      {"own origin with a port", "https://zovudaveziva.example:8443/", "", {deny, ""}},
      {"internal origin", "corvel://localhost/index.html", "", {ask, "corvel://localhost"}},
      {"www host", "https://www.zovudaveziva.example/help", "", {ask, "https://www.zovudaveziva.example"}},
      {"api host", "https://api.zovudaveziva.example/x", "", {ask, "https://api.zovudaveziva.example"}},
      {"granted host over http", "http://www.zovudaveziva.example/", "", {deny, ""}},
      {"look-alike host", "https://zovudaveziva.example.elsewhere.example/", "", {deny, ""}},
      {"other site", "https://elsewhere.example/", "", {deny, ""}},
      {"frame of other site in the app", app_page, "https://charts.example/widget", {deny, ""}},
      {"frame of a granted host in the app",
       app_page,
       "https://www.zovudaveziva.example/f",
       {ask, "https://www.zovudaveziva.example"}},
      {"frame of the app in another site", "https://elsewhere.example/", "https://zovudaveziva.example/f", {deny, ""}},
      {"about:blank frame in the app", app_page, "about:blank", {deny, ""}},
      {"blank page", "about:blank", "", {deny, ""}},
      {"data page", "data:text/html,x", "", {deny, ""}},
      {"file page", "file:///tmp/x.html", "", {deny, ""}},
      {"no URL", "", "", {deny, ""}},
      {"not a URL", "http://[::1", "", {deny, ""}},
  };
  const auto origins = own();
  const AnswerStore nothing_answered(std::nullopt);
  for (const PagePermission kind : all_page_permissions) {
    for (const Case& c : cases) {
      EXPECT_EQ(decide_permission({kind, c.top, c.frame}, origins, nothing_answered), c.expected)
          << c.name << ", " << name_of(kind);
    }
  }
}

TEST(PromptPolicy, AnAnswerCountsForItsOriginAndKindAlone) {
  const auto origins = own();
  AnswerStore answers(std::nullopt);
  answers.remember(app_origin, PagePermission::notifications, true);
  answers.remember(app_origin, PagePermission::camera, false);
  // An answer for another site is never consulted: it is denied unasked.
  answers.remember("https://elsewhere.example", PagePermission::notifications, true);

  EXPECT_EQ(decide_permission({PagePermission::notifications, app_page}, origins, answers).verdict, allow);
  EXPECT_EQ(decide_permission({PagePermission::camera, app_page}, origins, answers).verdict, deny);
  EXPECT_EQ(decide_permission({PagePermission::microphone, app_page}, origins, answers).verdict, ask);
  EXPECT_EQ(
      decide_permission({PagePermission::notifications, "https://www.zovudaveziva.example/"}, origins, answers).verdict,
      ask);
  EXPECT_EQ(decide_permission({PagePermission::notifications, "https://elsewhere.example/"}, origins, answers),
            (PermissionDecision{deny, ""}));
  EXPECT_EQ(
      decide_permission({PagePermission::notifications, app_page, "https://elsewhere.example/"}, origins, answers),
      (PermissionDecision{deny, ""}));
}

TEST(PromptPolicy, ThePromptNamesTheProductTheOriginAndTheWish) {
  const PromptText text = prompt_text("Dirore", app_origin, PagePermission::clipboard_read);
  EXPECT_EQ(text.title, "Dirore");
  EXPECT_EQ(text.question, "https://zovudaveziva.example wants to read the clipboard");
  EXPECT_NE(text.detail.find("Dirore"), std::string::npos);
}

}  // namespace
}  // namespace corvel::shell::page_permissions
