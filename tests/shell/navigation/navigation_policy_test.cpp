#include <gtest/gtest.h>

#include "navigation/navigation_policy.hpp"
#include "program_authority.hpp"

namespace corvel::shell::navigation {
namespace {

using enum NavigationAction;

constexpr std::string_view app_page = "https://zovudaveziva.example/trade";
constexpr std::string_view other_page = "https://elsewhere.example/";

struct Case {
  const char* name;
  NavigationRequest request;
  NavigationAction expected;
};

NavigationRequest click(std::string_view target, std::string_view source = app_page) {
  return {.target = target, .source = source, .main_frame = true, .user_click = true, .new_window = false};
}
NavigationRequest script(std::string_view target, std::string_view source = app_page) {
  return {.target = target, .source = source, .main_frame = true, .user_click = false, .new_window = false};
}
NavigationRequest in_frame(std::string_view target, bool user_click) {
  return {.target = target, .source = app_page, .main_frame = false, .user_click = user_click, .new_window = false};
}
// A click in a window a page opened, showing `source`.
NavigationRequest click_in_popup(std::string_view target, std::string_view source) {
  return {.target = target, .source = source, .main_frame = true, .user_click = true, .popup = true};
}
NavigationRequest blank(std::string_view target, bool user_click = true) {
  return {.target = target, .source = app_page, .main_frame = true, .user_click = user_click, .new_window = true};
}

TEST(NavigationPolicy, WhereEachNavigationGoes) {
  const Case cases[] = {
      {"click, same origin", click("https://zovudaveziva.example/orders"), proceed},
      {"click, www host", click("https://www.zovudaveziva.example/help"), proceed},
      {"click, api host", click("https://api.zovudaveziva.example/report.csv"), proceed},
      {"click, granted host over http", click("http://www.zovudaveziva.example/"), open_with_system},
      {"click, a look-alike host", click("https://zovudaveziva.example.elsewhere.example/"), open_with_system},
      {"click, other site", click("https://elsewhere.example/news"), open_with_system},
      {"click, internal origin", click("corvel://localhost/index.html"), proceed},
      // What the backend does not serve is some local server's, not the shell's.
      {"click, internal host under a web scheme", click("http://corvel.localhost/index.html"), open_with_system},
      {"redirect or script, other site", script("https://signin.example/authorize"), proceed},
      {"frame navigates itself on a click", in_frame("https://charts.example/next", true), proceed},
      {"frame navigates itself", in_frame("https://charts.example/next", false), proceed},
      {"new window, same origin", blank("https://zovudaveziva.example/chart"), open_new_window},
      {"new window, other site", blank("https://elsewhere.example/"), open_with_system},
      {"script popup, other site", blank("https://pay.example/3ds", false), open_new_window},
      {"script popup, blank", blank("about:blank", false), open_new_window},
      // A sign-in provider's pages link among themselves; the application's own pages send other sites out.
      {"popup of another site, click to that site", click_in_popup("https://signin.example/reset", other_page),
       proceed},
      {"popup of another site, click to a third site", click_in_popup("https://help.example/", other_page), proceed},
      {"popup of the application, click to another site", click_in_popup("https://elsewhere.example/", app_page),
       open_with_system},
      {"popup of the application, click to its own page",
       click_in_popup("https://zovudaveziva.example/chart", app_page), proceed},
      {"popup of another site, mailto", click_in_popup("mailto:help@signin.example", other_page), open_with_system},
      {"popup of another site, data document", click_in_popup("data:text/html,x", other_page), refuse},
      {"mailto", click("mailto:desk@zovudaveziva.example"), open_with_system},
      {"tel from script", script("tel:+15550100"), open_with_system},
      {"mailto in a frame", in_frame("mailto:a@b.example", true), open_with_system},
      {"unknown scheme", click("zoommtg://join?id=1"), confirm_then_open_with_system},
      {"unknown scheme in a new window", blank("slack://open"), confirm_then_open_with_system},
      {"file from a remote page", script("file:///etc/passwd", other_page), refuse},
      {"data from a remote page", click("data:text/html,<b>x</b>", other_page), refuse},
      {"view-source from a remote page", click("view-source:https://elsewhere.example/", other_page), refuse},
      {"file in a new window from a remote page",
       {.target = "file:///etc/passwd",
        .source = other_page,
        .main_frame = false,
        .user_click = true,
        .new_window = true},
       refuse},
      {"file in a new window from the application", blank("file:///tmp/x"), open_new_window},
      {"data in a frame of a remote page", in_frame("data:text/html,x", false), proceed},
      {"data from the application", script("data:text/html,x"), proceed},
      {"about:blank", script("about:blank", other_page), proceed},
      {"blob", click("blob:https://zovudaveziva.example/0c1d", app_page), proceed},
      {"not a URL", click("http://[::1"), refuse},
  };
  const AppOrigins own = AppOrigins::of(testing::program_authority(), testing::program_origin_rules());
  for (const Case& c : cases) {
    EXPECT_EQ(decide_navigation(c.request, own).action, c.expected) << c.name;
  }
}

TEST(NavigationPolicy, TheSystemGetsTheParsedHrefAndTheScheme) {
  const AppOrigins own = AppOrigins::of(testing::program_authority(), testing::program_origin_rules());
  EXPECT_EQ(decide_navigation(click("HTTPS://Elsewhere.Example/a b"), own),
            (NavigationDecision{open_with_system, "https://elsewhere.example/a%20b", "https"}));
  EXPECT_EQ(decide_navigation(click("ZoomMtg:join?x=\"1\""), own),
            (NavigationDecision{confirm_then_open_with_system, "zoommtg:join?x=%221%22", "zoommtg"}));
}

TEST(AppOrigins, TheFrontendAndEveryGrantedHostAndNothingElse) {
  const OriginRules frontend{testing::url("http://localhost:8123/"), {testing::url("corvel://localhost")}};
  const AppOrigins own = AppOrigins::of(testing::program_authority(), frontend);
  const std::pair<std::string_view, bool> cases[] = {
      {"http://localhost:8123/page", true},     // the frontend
      {"http://localhost:8124/page", false},    // another port
      {"https://zovudaveziva.example/", true},  // granted
      {"https://api.zovudaveziva.example/v1", true},
      {"https://app.zovudaveziva.example/", false},  // not granted
      {"corvel://localhost/", true},                 // the origin the backend serves
      {"http://corvel.localhost/", false},           // served by someone else
  };
  for (const auto& [text, owned] : cases) {
    EXPECT_EQ(own.owns(testing::url(text)), owned) << text;
  }
}

}  // namespace
}  // namespace corvel::shell::navigation
