// The core's side of a running shell, over a backend without a window
// system: when hooks run and with what, window lookup, script evaluation,
// the end of the loop, and a bridge message through the window's events.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "corvel/shell/builder.hpp"
#include "modules/paths/path_rules.hpp"
#include "fake_platform.hpp"
#include "runtime/runtime.hpp"
#include "test_context.hpp"

namespace corvel::shell {
namespace {

using ::testing::ElementsAre;
using testing::FakePlatform;
using ::testing::HasSubstr;

struct Calls {
  int setups = 0;
  bool main_found_at_setup = false;
  std::vector<PageLoadPayload> page_loads;
};

class RuntimeTest : public ::testing::Test {
 protected:
  std::expected<int, ShellError> run() {
    return detail::run_application(platform_, testing::make_test_context(), setup_hook(), page_load_hook());
  }

  SetupHook setup_hook() {
    return [this](App& app) -> std::expected<void, ShellError> {
      ++calls_.setups;
      const auto main = app.get_webview_window("main");
      calls_.main_found_at_setup = main.has_value() && !app.get_webview_window("tools").has_value();
      if (main) {
        EXPECT_TRUE(main->eval("setup script"));
      }
      if (fail_setup_) {
        return std::unexpected(ShellError{"no good"});
      }
      return {};
    };
  }

  std::shared_ptr<const PageLoadHook> page_load_hook() {
    return std::make_shared<const PageLoadHook>([this](const Webview& webview, const PageLoadPayload& payload) {
      calls_.page_loads.push_back(payload);
      EXPECT_TRUE(webview.eval("page script"));
    });
  }

  // Queues a step for the loop, run after the setup hook.
  void then(std::move_only_function<void(testing::CreatedRecord&)> step) {
    platform_.post([this, step = std::move(step)]() mutable { step(platform_.created.at(0)); });
  }

  FakePlatform platform_;
  Calls calls_;
  bool fail_setup_ = false;
};

TEST_F(RuntimeTest, SetupRunsOnceAfterTheWindowsExistAndPageLoadsReachTheHook) {
  then([](auto& main) {
    main.events->content_loading("https://app.example.test/start");
    main.events->navigation_completed("https://app.example.test/start");
    // Not an absolute URL: no hook call.
    main.events->content_loading("");
    main.events->navigation_completed("no url at all");
    main.events->window_destroyed();
  });
  ASSERT_EQ(run(), 0);

  EXPECT_EQ(calls_.setups, 1);
  EXPECT_TRUE(calls_.main_found_at_setup);
  EXPECT_THAT(calls_.page_loads,
              ElementsAre(PageLoadPayload{"https://app.example.test/start", PageLoadEvent::started},
                          PageLoadPayload{"https://app.example.test/start", PageLoadEvent::finished}));
  ASSERT_EQ(platform_.created.size(), 1u);  // "tools" is not created at start
  EXPECT_THAT(platform_.created[0].webview->scripts, ElementsAre("setup script", "page script", "page script"));
}

TEST_F(RuntimeTest, TheWindowIsCreatedFromItsDeclaration) {
  then([](auto& main) { main.events->window_destroyed(); });
  ASSERT_EQ(run(), 0);
  const auto& main = platform_.created.at(0);
  EXPECT_EQ(main.label, "main");
  EXPECT_EQ(main.url, "https://app.example.test/");
  EXPECT_EQ(main.data_directory, "appdata/vud.izuvozudezir.ovazeru");
  EXPECT_TRUE(main.has_icon);
#ifdef NDEBUG
  EXPECT_FALSE(main.devtools);
#else
  EXPECT_TRUE(main.devtools);
#endif
}

TEST_F(RuntimeTest, AWindowThatCannotBeCreatedEndsTheRunWithAnError) {
  platform_.refuse_window = "main";
  const auto result = run();
  ASSERT_FALSE(result);
  EXPECT_THAT(result.error().message, HasSubstr("no room for it"));
  EXPECT_EQ(calls_.setups, 0);
}

TEST_F(RuntimeTest, AFailingSetupHookEndsTheRunWithItsError) {
  fail_setup_ = true;
  const auto result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().message, "the setup hook failed: no good");
}

TEST_F(RuntimeTest, EvaluationFromAnotherThreadIsPostedToTheLoop) {
  std::optional<Webview> kept;
  auto remember =
      std::make_shared<const PageLoadHook>([&kept](const Webview& webview, const PageLoadPayload&) { kept = webview; });
  then([](auto& main) { main.events->content_loading("https://app.example.test/"); });
  then([&](auto&) {
    std::thread([&kept] { EXPECT_TRUE(kept->eval("from a thread")); }).join();
    // The evaluation was posted: it runs after this step, before the next.
    then([](auto& main) {
      EXPECT_THAT(main.webview->scripts, ::testing::Contains("from a thread"));
      main.events->window_destroyed();
    });
  });
  ASSERT_EQ(detail::run_application(platform_, testing::make_test_context(), setup_hook(), remember), 0);

  // Once the web view is gone, a handle kept from earlier reports it.
  const auto late = kept->eval("too late");
  ASSERT_FALSE(late);
  EXPECT_THAT(late.error().message, HasSubstr("is gone"));
}

// Threads keep evaluating through a handle while the window closes, the run
// ends and the backend goes (a post from another thread takes a while, as
// waking a real loop may). Each evaluation is posted to the loop or reports
// the web view gone; none reaches the backend once it is gone, and none
// succeeds after the end.
TEST(RuntimeEnd, EvaluationFromOtherThreadsIsSafeWhileTheShellEnds) {
  constexpr int thread_count = 4;
  auto platform = std::make_unique<FakePlatform>();
  platform->foreign_post_time = std::chrono::microseconds{200};
  const auto lifetime = platform->lifetime;

  std::atomic<bool> ended = false;  // the run returned and the backend went
  std::atomic<bool> stop = false;
  std::atomic<int> posted = 0;
  std::atomic<int> refused_after_end = 0;
  std::atomic<int> accepted_after_end = 0;
  std::mutex errors_mutex;
  std::set<std::string> errors;
  std::vector<std::thread> threads;
  const auto evaluate_until_stopped = [&](Webview webview) {
    while (!stop) {
      const bool after_end = ended;
      const auto outcome = webview.eval("from a thread");
      if (outcome) {
        ++posted;
        accepted_after_end += after_end ? 1 : 0;
        continue;
      }
      refused_after_end += after_end ? 1 : 0;
      const std::lock_guard lock(errors_mutex);
      errors.insert(outcome.error().message);
    }
  };
  SetupHook setup = [&](App& app) -> std::expected<void, ShellError> {
    for (int i = 0; i < thread_count; ++i) {
      threads.emplace_back(evaluate_until_stopped, app.get_webview_window("main")->webview());
    }
    return {};
  };
  FakePlatform& loop = *platform;
  loop.post([&] {
    while (posted < 4 * thread_count) {
      std::this_thread::yield();
    }
    // Behind the evaluations posted so far.
    loop.post([&] {
      EXPECT_THAT(loop.created.at(0).webview->scripts, ::testing::Contains("from a thread"));
      loop.created.at(0).events->window_destroyed();
    });
  });
  const auto run = detail::run_application(loop, testing::make_test_context(), std::move(setup),
                                           std::make_shared<const PageLoadHook>());
  platform.reset();
  ended = true;
  for (int waited = 0; refused_after_end < 10 * thread_count && waited < 10000; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds{1});
  }
  stop = true;
  for (auto& thread : threads) {
    thread.join();
  }

  ASSERT_EQ(run, 0);
  EXPECT_EQ(lifetime->posts_after_gone, 0);
  EXPECT_EQ(accepted_after_end, 0);
  EXPECT_GE(refused_after_end, 10 * thread_count);
  EXPECT_EQ(errors, std::set<std::string>{"the web view \"main\" is gone"});
}

TEST_F(RuntimeTest, AnEngineThatRefusesTheScriptIsAnErrorOfTheEvaluation) {
  std::expected<void, ShellError> outcome;
  auto hook = std::make_shared<const PageLoadHook>(
      [&](const Webview& webview, const PageLoadPayload&) { outcome = webview.eval("refused"); });
  then([](auto& main) {
    main.webview->refuse_scripts = true;
    main.events->content_loading("https://app.example.test/");
    main.events->window_destroyed();
  });
  ASSERT_EQ(detail::run_application(platform_, testing::make_test_context(), setup_hook(), hook), 0);
  ASSERT_FALSE(outcome);
  EXPECT_THAT(outcome.error().message, HasSubstr("refused"));
}

using testing::token_in;

// Asks for the window's title as the document holding `token`; the answer
// joins `answers`.
void ask_title(backend::WindowEvents& events, const std::string& token, std::vector<std::string>& answers) {
  events.bridge_message(token, R"({"id":1,"key":"plugin:window|title"})",
                        [&answers](std::string answer) { answers.push_back(std::move(answer)); });
}

TEST_F(RuntimeTest, BridgeMessagesSpeakForTheCommittedPageOnlyWithItsToken) {
  std::vector<std::string> answers;
  const auto ask = [&answers](backend::WindowEvents& events, const std::string& token) {
    ask_title(events, token, answers);
  };
  then([&](auto& main) {
    const std::string first = token_in(main.events->document_start_script());
    ASSERT_EQ(first.size(), 32u);
    ask(*main.events, first);  // no document committed yet
    main.events->content_loading("https://app.example.test/");
    ask(*main.events, first);
    ask(*main.events, "");  // a frame
    const std::string second = token_in(main.events->document_start_script());
    EXPECT_NE(second, first);
    main.events->content_loading("https://app.example.test/next");
    ask(*main.events, first);  // the page before, arriving late
    ask(*main.events, second);
    // A document the backend saw no navigation for.
    main.events->content_loading("https://app.example.test/unannounced");
    ask(*main.events, second);
    main.events->window_destroyed();
  });
  ASSERT_EQ(run(), 0);
  const std::string refused = R"({"error":"Command plugin:window|title not allowed by ACL","id":1,"ok":false})";
  const std::string title = R"({"id":1,"ok":true,"value":"Corvel Dirore"})";
  EXPECT_THAT(answers, ElementsAre(refused, title, refused, refused, title, refused));
}

TEST_F(RuntimeTest, AWebViewScriptSpeaksForEveryPageCommittedAfterIt) {
  std::vector<std::string> answers;
  const auto ask = [&answers](backend::WindowEvents& events, const std::string& token) {
    ask_title(events, token, answers);
  };
  then([&](auto& main) {
    const std::string token = token_in(main.events->web_view_script());
    ASSERT_EQ(token.size(), 32u);
    main.events->content_loading("https://app.example.test/");
    ask(*main.events, token);
    // Documents the backend installed nothing for in between.
    main.events->content_loading("https://app.example.test/next");
    main.events->content_loading("https://app.example.test/");
    ask(*main.events, token);
    ask(*main.events, "");  // a frame
    main.events->window_destroyed();
  });
  ASSERT_EQ(run(), 0);
  const std::string refused = R"({"error":"Command plugin:window|title not allowed by ACL","id":1,"ok":false})";
  const std::string title = R"({"id":1,"ok":true,"value":"Corvel Dirore"})";
  EXPECT_THAT(answers, ElementsAre(title, title, refused));
}

// The path and image modules reach the platform through the backend alone:
// its folders answer path|resolve_directory (a folder it does not name is
// the page's error), and the decoder it could not make is the reason every
// image decode fails with. Decoders are asked for when the loop starts: one
// for the loop thread's services, one on the worker that decodes pages' images.
TEST_F(RuntimeTest, ThePathAndImageModulesUseTheBackendsFoldersAndDecoder) {
  const bool windows = paths::native_path_style() == paths::PathStyle::windows;
  const std::string data = windows ? "C:\\Users\\u\\Data" : "/home/u/data";
  platform_.folders.paths[paths::UserFolder::data] = data;
  // A PNG header and end: enough for the shared checks that run before the decoder.
  const std::vector<int> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,   0,   0,   13, 'I', 'H', 'D',
                             'R',  0,   0,   0,   1,    0,    0,    0,    1,   8,   6,   0,  0,   0,   0,
                             0,    0,   0,   0,   0,    0,    0,    'I',  'E', 'N', 'D', 0,  0,   0,   0};
  std::vector<nlohmann::json> answers;
  // The image's answer comes from the worker, after the others.
  platform_.wait_for_posts = true;
  then([&](auto& main) {
    const std::string token = token_in(main.events->web_view_script());
    main.events->content_loading("https://app.example.test/");
    const auto ask = [&](std::string_view command, nlohmann::json args) {
      const std::string body =
          nlohmann::json{{"id", 1}, {"key", "plugin:" + std::string{command}}, {"args", args}}.dump();
      main.events->bridge_message(token, body, [&answers, &main](std::string answer) {
        answers.push_back(nlohmann::json::parse(answer));
        if (answers.size() == 3) main.events->window_destroyed();
      });
    };
    ask("path|resolve_directory", {{"directory", "appData"}});
    ask("path|resolve_directory", {{"directory", "video"}});
    ask("image|from_bytes", {{"bytes", png}});
  });
  ASSERT_EQ(run(), 0);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].value("value", ""), data + (windows ? "\\" : "/") + "vud.izuvozudezir.ovazeru") << answers[0];
  EXPECT_EQ(answers[1].value("error", ""),
            "base directory \"video\" is not available: the fake platform has no such folder");
  EXPECT_EQ(answers[2].value("error", ""), "the image decoder is not available: the fake platform decodes no images");
  EXPECT_EQ(platform_.decoders_asked, 2);
}

TEST_F(RuntimeTest, LocalPagesAreOnTheOriginTheBackendServes) {
  struct Case {
    std::string_view served;  // what the backend reports
    std::string_view page;
    bool answered;
  };
  const Case cases[] = {
      {"corvel://localhost", "corvel://localhost/", true},
      {"corvel://localhost", "http://corvel.localhost/", false},
      {"corvel://localhost", "https://corvel.localhost/", false},
      {"https://corvel.localhost", "https://corvel.localhost/x", true},
      {"https://corvel.localhost", "http://corvel.localhost/", false},
      {"https://corvel.localhost", "corvel://localhost/", false},
  };
  const std::string title = R"({"id":1,"ok":true,"value":"Corvel Dirore"})";
  const std::string refused = R"({"error":"Command plugin:window|title not allowed by ACL","id":1,"ok":false})";
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.served_origin = c.served;
    std::string answer;
    platform.post([&] {
      auto& events = *platform.created.at(0).events;
      const std::string token = token_in(events.document_start_script());
      events.content_loading(c.page);
      events.bridge_message(token, R"({"id":1,"key":"plugin:window|title"})",
                            [&answer](std::string text) { answer = std::move(text); });
      events.window_destroyed();
    });
    ASSERT_EQ(detail::run_application(platform, testing::make_test_context(), {}, {}), 0);
    EXPECT_EQ(answer, c.answered ? title : refused) << c.served << " " << c.page;
  }
}

TEST_F(RuntimeTest, WithoutAFrontendTheWindowStartsOnTheOriginTheBackendServes) {
  AppContext context = testing::make_test_context();
  context.build.frontend_url = std::nullopt;
  context.windows.at(0).url = AppPath{"index.html"};
  then([](auto& main) { main.events->window_destroyed(); });
  ASSERT_EQ(detail::run_application(platform_, std::move(context), {}, {}), 0);
  EXPECT_EQ(platform_.created.at(0).url, "corvel://localhost/");
}

// A failure inside a command, or a request over the limit that the backend
// refuses unread: the page that asked gets its answer, and the next request
// is served as ever.
TEST_F(RuntimeTest, TheAskingPageIsAnsweredWhenACommandFailsAndTheShellGoesOn) {
  std::vector<std::string> answers;
  then([&](auto& main) {
    const std::string token = token_in(main.events->document_start_script());
    main.events->content_loading("https://app.example.test/");
    const auto keep = [&answers](std::string answer) { answers.push_back(std::move(answer)); };
    main.window->title_failure = std::make_exception_ptr(std::runtime_error("the window system did not answer"));
    main.events->bridge_message(token, R"({"id":1,"key":"plugin:window|title"})", keep);
    main.window->title_failure = nullptr;
    main.events->bridge_message_too_large(R"({"id":2,"key":"plugin:wi)", 5'000'000, keep);
    main.events->bridge_message(token, R"({"id":3,"key":"plugin:window|title"})", keep);
    main.events->window_destroyed();
  });
  ASSERT_EQ(run(), 0);
  EXPECT_THAT(answers,
              ElementsAre(R"({"error":"internal error: the shell could not answer this request","id":1,"ok":false})",
                          R"json({"error":"request too large: 5000000 bytes (at most 1048576)","id":2,"ok":false})json",
                          R"({"id":3,"ok":true,"value":"Corvel Dirore"})"));
}

TEST_F(RuntimeTest, AnExceptionWhileAnsweringIsAnsweredWithoutItsText) {
  std::vector<std::string> answers;
  then([&](auto& main) {
    const std::string token = token_in(main.events->document_start_script());
    main.events->content_loading("https://app.example.test/");
    main.window->title_failure = std::make_exception_ptr(std::filesystem::filesystem_error(
        "cannot read", "/home/ann/.config/title", std::make_error_code(std::errc::io_error)));
    main.events->bridge_message(token, R"({"id":3,"key":"plugin:window|title"})",
                                [&answers](std::string answer) { answers.push_back(std::move(answer)); });
    main.events->window_destroyed();
  });
  ASSERT_EQ(run(), 0);
  EXPECT_THAT(answers, ElementsAre(R"({"error":"internal error: the shell could not answer this request",)"
                                   R"("id":3,"ok":false})"));
}

// One process per profile: what a start does with each answer of the claim,
// and what the holder does when a later start hands over.
TEST_F(RuntimeTest, APageOpensWindowsOfTheirOwnLabelsThatGrantNothingAndGoWithTheirOpener) {
  std::vector<std::string> answers;
  then([&](testing::CreatedRecord& main_record) {
    // Copies: each window opened grows the platform's record.
    const testing::CreatedRecord main = main_record;
    main.events->content_loading("https://app.example.test/");
    backend::NativeWebview* opened = main.events->window_opened("https://app.example.test/chart");
    ASSERT_EQ(platform_.created.size(), 2u);
    const testing::CreatedRecord popup = platform_.created.at(1);
    EXPECT_EQ(opened, popup.webview);
    EXPECT_EQ(popup.label, "popup-1");
    EXPECT_EQ(popup.url, "https://app.example.test/chart");
    EXPECT_EQ(popup.opener, main.webview);
    EXPECT_FALSE(popup.data_directory);  // the opener's profile, through its web view
    // Same origin as the granted page, yet a label no grant names.
    const std::string token = token_in(popup.events->document_start_script());
    popup.events->content_loading("https://app.example.test/chart");
    ask_title(*popup.events, token, answers);
    popup.events->navigation_completed("https://app.example.test/chart");
    EXPECT_NE(main.events->window_opened("https://pay.example.test/3ds"), nullptr);
    EXPECT_EQ(platform_.created.at(2).label, "popup-2");
    // A popup's own popup goes with it, and it with the main window.
    EXPECT_NE(popup.events->window_opened("about:blank"), nullptr);
    EXPECT_EQ(platform_.created.at(3).label, "popup-3");
    main.window->close();
    for (std::size_t index = 1; index < 4; ++index) EXPECT_EQ(platform_.created.at(index).window->closes, 1);
  });
  ASSERT_EQ(run(), 0);
  EXPECT_THAT(answers, ElementsAre(R"({"error":"Command plugin:window|title not allowed by ACL","id":1,"ok":false})"));
  // The page-load hook ran for the popup's page like for any other.
  std::vector<std::string> loaded;
  for (const auto& load : calls_.page_loads) loaded.push_back(load.url);
  EXPECT_THAT(loaded, ElementsAre("https://app.example.test/", "https://app.example.test/chart",
                                  "https://app.example.test/chart"));
}

TEST_F(RuntimeTest, AnEndRequestClosesTheWindowsStillOpenAndEndsWithExitCode0) {
  AppContext context = testing::make_test_context();
  context.windows.at(1).create = true;
  testing::FakeWindow* main = nullptr;
  platform_.post([&] {
    ASSERT_EQ(platform_.created.size(), 2u);
    main = platform_.created.at(0).window;
    // The user closed one window already: the end request leaves it be.
    platform_.created.at(1).events->window_destroyed();
  });
  platform_.post([&] {
    ASSERT_FALSE(platform_.exited);
    platform_.end_request();
    EXPECT_EQ(main->closes, 1);
  });
  EXPECT_EQ(detail::run_application(platform_, std::move(context), setup_hook(), page_load_hook()), 0);
}

class SingleInstanceTest : public RuntimeTest {
 protected:
  std::expected<int, ShellError> run_single(AppContext context = testing::make_test_context()) {
    return detail::run_application(platform_, std::move(context), setup_hook(), page_load_hook(), true);
  }
};

TEST_F(SingleInstanceTest, TheHolderBringsItsOpenWindowForwardAtEachLaterStart) {
  then([this](auto& main) {
    platform_.second_start();
    platform_.second_start();
    EXPECT_EQ(main.window->brought_forward, 2);
    main.events->window_destroyed();
    platform_.second_start();  // no window left: nothing to bring forward
  });
  ASSERT_EQ(run_single(), 0);
  EXPECT_EQ(calls_.setups, 1);
  // The profile folder "appdata/vud.izuvozudezir.ovazeru", hashed.
  EXPECT_THAT(platform_.claimed_names, ElementsAre("corvel-2fcd3beb03006b71b43e21e3f354010c"));
}

TEST_F(SingleInstanceTest, AStartThatHandedOverEndsAtOnceWithExitCode0) {
  platform_.claim = FakePlatform::Claim::handed_over;
  ASSERT_EQ(run_single(), 0);
  EXPECT_TRUE(platform_.created.empty());
  EXPECT_EQ(calls_.setups, 0);
}

TEST_F(SingleInstanceTest, AStartThatCannotClaimRunsAllTheSame) {
  platform_.claim = FakePlatform::Claim::failed;
  then([](auto& main) { main.events->window_destroyed(); });
  ASSERT_EQ(run_single(), 0);
  EXPECT_EQ(platform_.created.size(), 1u);
  EXPECT_EQ(calls_.setups, 1);
}

TEST_F(SingleInstanceTest, TheNameFollowsTheProfileFolderAndIsAskedForOnlyWhenSingle) {
  then([](auto& main) { main.events->window_destroyed(); });
  ASSERT_EQ(run(), 0);
  EXPECT_TRUE(platform_.claimed_names.empty());

  AppContext context = testing::make_test_context();
  context.windows.at(0).data_directory = "/custom/profile";
  platform_.post([this] { platform_.created.back().events->window_destroyed(); });
  ASSERT_EQ(run_single(std::move(context)), 0);
  EXPECT_THAT(platform_.claimed_names, ElementsAre("corvel-2b1f7986933e5001b1afcd48ef015bfd"));
}

TEST_F(RuntimeTest, TheInternalOriginAnswersFromTheAssetSet) {
  then([](auto& main) {
    const auto response = main.events->internal_request("/settings");
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error(), "asset not found: /settings");
    main.events->window_destroyed();
  });
  ASSERT_EQ(run(), 0);
}

}  // namespace
}  // namespace corvel::shell
