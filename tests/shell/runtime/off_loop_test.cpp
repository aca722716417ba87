// Images read and decoded off the loop thread: the loop answers other
// requests meanwhile, an answer reaches only the document that asked, the
// waiting work is bounded, and nothing is left when the shell ends during a
// decode. The platform's decoder is replaced by one the test holds at a gate.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <memory>
#include <semaphore>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fake_platform.hpp"
#include "modules/images/base64.hpp"
#include "runtime/off_loop_worker.hpp"
#include "runtime/runtime.hpp"
#include "support/test_files.hpp"
#include "test_context.hpp"

namespace corvel::shell {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Json = nlohmann::json;

// Each decode says that it started, then waits until the test opens the gate.
struct Gate {
  std::counting_semaphore<> started{0};
  std::latch open{1};

  // Whether a decode started; a minute without one is a failure rather than
  // a test that never ends.
  bool entered() { return started.try_acquire_for(std::chrono::minutes(1)); }

  // On the loop thread.
  void let_through() {
    if (!open.try_wait()) {
      open.count_down();
    }
  }
};

class GatedDecoder final : public images::ImageDecoder {
 public:
  explicit GatedDecoder(std::shared_ptr<Gate> shared_gate) : gate(std::move(shared_gate)) {}
  std::expected<images::DecodedImage, images::DecodeError> decode(std::span<const std::uint8_t>,
                                                                  images::ImageFormat) const override {
    gate->started.release();
    gate->open.wait();
    return images::DecodedImage{{1, 2, 3, 4}, {1, 1}};
  }

 private:
  std::shared_ptr<Gate> gate;
};

// A shell over the fake platform whose worker decodes with a GatedDecoder.
class OffLoopHarness {
 public:
  OffLoopHarness() {
    platform.wait_for_posts = true;
    platform.image_decoders = [gate = gate] { return std::make_unique<GatedDecoder>(gate); };
    // Once the loop is over, before the runtime lets go of anything: a
    // decode still at the gate finishes then (and a failed test ends).
    platform.on_loop_end = [gate = gate] { gate->let_through(); };
  }

  // Runs `step` on the loop once the page of main is committed; the page's
  // answers join answers.
  int run(std::move_only_function<void(testing::CreatedRecord&)> step) {
    platform.post([this, step = std::move(step)]() mutable {
      auto& main = platform.created.at(0);
      next_document(main, testing::app_url);
      step(main);
    });
    return detail::run_application(platform, testing::make_test_context(), {}, {}).value();
  }

  // Sends request `id` for `key` with `args` as the committed page; `then`
  // runs on the loop after its answer (as a step of its own).
  void ask(testing::CreatedRecord& main, int id, std::string_view key, const Json& args,
           std::function<void()> then = {}) {
    const Json request{{"id", id}, {"key", key}, {"args", args}};
    main.events->bridge_message(token_, request.dump(), [this, then = std::move(then)](std::string answer) {
      answers.push_back(std::move(answer));
      if (then) {
        platform.post(then);
      }
    });
  }

  // A new document commits in main, as after a navigation.
  void next_document(testing::CreatedRecord& main, std::string_view url) {
    token_ = testing::token_in(main.events->document_start_script());
    main.events->content_loading(url);
  }

  std::shared_ptr<Gate> gate = std::make_shared<Gate>();
  testing::FakePlatform platform;
  std::vector<std::string> answers;

 private:
  std::string token_;
};

class OffLoop : public ::testing::Test, public OffLoopHarness {};

Json png_file() { return Json{{"path", testing::repository_file("icons/32x32.png")}}; }

TEST_F(OffLoop, TheLoopAnswersOtherRequestsWhileAnImageDecodes) {
  const int exit_code = run([&](auto& main) {
    ask(main, 1, "plugin:image|from_path", png_file(), [&] {
      ask(main, 3, "plugin:image|size", Json{{"rid", 1}});
      main.events->window_destroyed();
    });
    ASSERT_TRUE(gate->entered());  // the worker is inside the decode now
    ask(main, 2, "plugin:window|title", Json::object());
    EXPECT_THAT(answers, ElementsAre(R"({"id":2,"ok":true,"value":"Corvel Dirore"})"));
    gate->let_through();
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_THAT(answers, ElementsAre(R"({"id":2,"ok":true,"value":"Corvel Dirore"})", R"({"id":1,"ok":true,"value":1})",
                                   R"({"id":3,"ok":true,"value":{"height":1,"width":1}})"));
}

TEST_F(OffLoop, AnImageForAPageThatLeftReachesNeitherItNorTheNextPage) {
  const int exit_code = run([&](auto& main) {
    ask(main, 1, "plugin:image|from_path", png_file());
    ASSERT_TRUE(gate->entered());
    next_document(main, "https://app.example.test/next");
    // Work goes in order: this answer comes after the first one's result was
    // taken. Its resource id is the new page's first, so the first image was
    // not kept for this page.
    ask(main, 2, "plugin:image|from_bytes",
        Json{{"bytes", testing::read_bytes(testing::repository_file("icons/32x32.png"))}},
        [&] { main.events->window_destroyed(); });
    gate->let_through();
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_THAT(answers, ElementsAre(R"({"id":2,"ok":true,"value":1})"));
}

TEST_F(OffLoop, TheShellEndsWhileADecodeIsUnderWay) {
  // The decode finishes once the loop is over (the harness opens the gate
  // then): its result, and the request still waiting, have no page to go to.
  const int exit_code = run([&](auto& main) {
    ask(main, 1, "plugin:image|from_path", png_file());
    ask(main, 2, "plugin:image|from_path", png_file());  // still waiting for the worker
    ASSERT_TRUE(gate->entered());
    main.events->window_destroyed();
  });
  EXPECT_EQ(exit_code, 0);
  EXPECT_THAT(answers, IsEmpty());
}

// A PNG file's bytes padded to `size`, as from_bytes takes them: the header
// passes, the gated decoder does the rest.
Json padded_png(std::size_t size) {
  auto bytes = testing::read_bytes(testing::repository_file("icons/32x32.png"));
  bytes.resize(size);
  return Json{{"bytes", images::encode_base64(bytes)}};
}

TEST(OffLoopBounds, WaitingWorkIsBoundedInPiecesAndInBytes) {
  struct Case {
    std::string_view what;
    std::string_view command;
    Json args;
    std::size_t accepted;  // before the first refusal
  };
  const Case cases[] = {
      // Paths are small: the number of pieces runs out.
      {"paths", "plugin:image|from_path", Json{{"path", testing::repository_file("icons/32x32.png")}},
       detail::OffLoopWorker::max_waiting},
      // 700 KiB each: 23 of them fit in 16 MiB, the 24th does not.
      {"bytes", "plugin:image|from_bytes", padded_png(700 * 1024), 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OffLoopHarness harness;
    const int exit_code = harness.run([&](auto& main) {
      for (std::size_t id = 1; id <= c.accepted + 1; ++id) {
        harness.ask(main, static_cast<int>(id), c.command, c.args);
      }
      EXPECT_THAT(harness.answers, ElementsAre(R"({"error":"too many requests waiting to be read and decoded (at most )"
                                               R"(256, or 16 MiB of data); ask again once some are answered","id":)" +
                                               std::to_string(c.accepted + 1) + R"(,"ok":false})"));
      // The accepted ones are dropped with the window (the tests above show
      // such answers arriving).
      main.events->window_destroyed();
    });
    EXPECT_EQ(exit_code, 0);
    EXPECT_EQ(harness.answers.size(), 1u);
  }
}

}  // namespace
}  // namespace corvel::shell
