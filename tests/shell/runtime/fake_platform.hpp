#pragma once
// A backend without a window system: windows and web views that report what
// the core asked of them, and a loop that runs the steps a test queues.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "modules/images/image_decoder.hpp"
#include "modules/paths/base_directory.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::testing {

class FakeWindow final : public backend::NativeWindow {
 public:
  std::string title_text = "Corvel Dirore";
  LogicalPosition inner_at{320, 140};
  LogicalPosition outer_at{310, 110};
  LogicalSize inner{1280, 800};
  LogicalSize outer{1300, 840};
  backend::WindowState flags{.visible = true,
                             .focused = true,
                             .decorated = true,
                             .resizable = true,
                             .maximizable = true,
                             .minimizable = true,
                             .closable = true,
                             .enabled = true};
  int maximize_toggles = 0;
  int brought_forward = 0;
  int closes = 0;
  backend::WindowEvents* events = nullptr;  // told of a close, as the backends do

  std::exception_ptr title_failure;  // thrown by title() when set

  std::string title() const override {
    if (title_failure) {
      std::rethrow_exception(title_failure);
    }
    return title_text;
  }
  LogicalPosition inner_position() const override { return inner_at; }
  LogicalPosition outer_position() const override { return outer_at; }
  LogicalSize inner_size() const override { return inner; }
  LogicalSize outer_size() const override { return outer; }
  double scale_factor() const override { return 1.5; }
  backend::WindowState state() const override { return flags; }
  Theme theme() const override { return Theme::dark; }
  std::optional<backend::MonitorInfo> current_monitor() const override { return monitor_named("first"); }
  void toggle_maximize() override { ++maximize_toggles; }
  void bring_forward() override { ++brought_forward; }
  void close() override {
    ++closes;
    events->close_requested();
    events->window_destroyed();
  }

  static backend::MonitorInfo monitor_named(std::string name) {
    const bool first = name == "first";
    return {.name = std::move(name),
            .position = {first ? 0.0 : 1920.0, 0},
            .size = {1920, 1080},
            .work_area_position = {first ? 0.0 : 1920.0, 32},
            .work_area_size = {1920, 1048},
            .scale_factor = first ? 1.0 : 2.0};
  }
};

class FakeWebview final : public backend::NativeWebview {
 public:
  std::vector<std::string> scripts;
  bool refuse_scripts = false;
  int devtools_toggles = 0;

  std::expected<void, std::string> evaluate_script(std::string script) override {
    if (refuse_scripts) {
      return std::unexpected(std::string{"refused"});
    }
    scripts.push_back(std::move(script));
    return {};
  }
  LogicalPosition position() const override { return {0, 0}; }
  LogicalSize size() const override { return {1280, 800}; }
  void toggle_devtools() override { ++devtools_toggles; }
};

// What create_window was asked for.
struct CreatedRecord {
  std::string label;
  std::string url;
  std::optional<std::string> data_directory;
  bool devtools = false;
  bool has_icon = false;
  backend::WindowEvents* events = nullptr;
  FakeWindow* window = nullptr;
  FakeWebview* webview = nullptr;
  backend::NativeWebview* opener = nullptr;  // a window a page opened: its opener's web view
};

// The user's folders a test names; no others.
class FakeUserFolders final : public paths::UserFolders {
 public:
  std::map<paths::UserFolder, std::string> paths{{paths::UserFolder::local_data, "appdata"}};

  std::expected<std::string, std::string> folder(paths::UserFolder kind) const override {
    const auto found = paths.find(kind);
    if (found == paths.end()) {
      return std::unexpected(std::string{"the fake platform has no such folder"});
    }
    return found->second;
  }
};

class FakePlatform final : public backend::Backend {
 public:
  std::vector<CreatedRecord> created;
  std::string refuse_window;  // create_window fails for this label
  bool exited = false;
  int exit_code = -1;

  // Outlives the platform: whether it is gone, and the posts from other
  // threads that were still under way when it went.
  struct Lifetime {
    std::atomic<bool> gone = false;
    std::atomic<int> posts_after_gone = 0;
  };
  std::shared_ptr<Lifetime> lifetime = std::make_shared<Lifetime>();
  // How long a post from another thread takes, as waking a real loop may;
  // a platform that goes meanwhile is caught in `lifetime`.
  std::chrono::microseconds foreign_post_time{0};

  ~FakePlatform() override { lifetime->gone = true; }

  std::expected<backend::CreatedWindow, std::string> create_window(const backend::WindowRequest& request,
                                                                   backend::WindowEvents& events) override {
    if (request.config.label == refuse_window) {
      return std::unexpected(std::string{"no room for it"});
    }
    auto window = std::make_unique<FakeWindow>();
    window->events = &events;
    auto webview = std::make_unique<FakeWebview>();
    created.push_back({request.config.label, request.url, request.data_directory, request.devtools,
                       request.icon.has_value(), &events, window.get(), webview.get(), request.opener});
    return backend::CreatedWindow{std::move(window), std::move(webview)};
  }
  // What internal_origin answers, for every window; a backend that serves
  // its content under a scheme of its own unless a test says otherwise.
  std::string served_origin = "corvel://localhost";
  Url internal_origin(bool) const override { return Url::parse(served_origin).value(); }
  std::vector<backend::MonitorInfo> monitors() const override {
    return {FakeWindow::monitor_named("first"), FakeWindow::monitor_named("second")};
  }
  std::optional<backend::MonitorInfo> primary_monitor() const override { return FakeWindow::monitor_named("first"); }
  std::optional<LogicalPosition> cursor_position() const override { return LogicalPosition{5, 6}; }

  FakeUserFolders folders;
  const paths::UserFolders& user_folders() const override { return folders; }
  // Each decoder asked for is counted in decoders_asked. When a test sets
  // image_decoders, its decoder stands for the platform's; otherwise the
  // platform has no imaging service and every decoder fails with this text.
  std::string decoder_failure = "the fake platform decodes no images";
  mutable std::atomic<int> decoders_asked = 0;
  std::function<std::unique_ptr<images::ImageDecoder>()> image_decoders;
  std::expected<std::unique_ptr<images::ImageDecoder>, std::string> make_image_decoder() const override {
    ++decoders_asked;
    if (image_decoders) return image_decoders();
    return std::unexpected(decoder_failure);
  }

  // The claim: what claim_instance answers, the names asked for, and the
  // hand-over callback of the last claim given.
  enum class Claim { granted, handed_over, failed } claim = Claim::granted;
  std::vector<std::string> claimed_names;
  std::function<void()> second_start;
  std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(
      const std::string& name, std::function<void()> on_second_start) override {
    claimed_names.push_back(name);
    switch (claim) {
      case Claim::granted:
        second_start = std::move(on_second_start);
        return std::make_unique<backend::InstanceClaim>();
      case Claim::handed_over:
        return backend::HandedOver{};
      case Claim::failed:
        break;
    }
    return std::unexpected(std::string{"no answer"});
  }

  // What the core gave run_loop for the system's requests to end.
  std::function<void()> end_request;

  // With no step left, the loop waits for posts from other threads (the
  // shell's worker) instead of ending; a minute without one ends it all the
  // same, so that a post that never comes fails the test rather than hangs it.
  bool wait_for_posts = false;

  // Runs on_ready, then the posted steps (a test's, and whatever they post)
  // until the core asks to exit; -1 when it never does.
  int run_loop(std::move_only_function<void()> on_ready, std::function<void()> on_end_request) override {
    loop_thread_ = std::this_thread::get_id();
    end_request = std::move(on_end_request);
    on_ready();
    while (!exited) {
      std::move_only_function<void()> step;
      {
        std::unique_lock lock(steps_mutex_);
        if (wait_for_posts) {
          posted_.wait_for(lock, std::chrono::minutes(1), [this] { return !steps_.empty(); });
        }
        if (steps_.empty()) {
          break;
        }
        step = std::move(steps_.front());
        steps_.pop_front();
      }
      step();
    }
    if (on_loop_end) {
      on_loop_end();
    }
    return exited ? exit_code : -1;
  }
  // Runs once the loop has ended, before run_loop returns.
  std::function<void()> on_loop_end;
  void exit_loop(int code) override {
    if (!exited) {
      exited = true;
      exit_code = code;
    }
  }
  void post(std::move_only_function<void()> task) override {
    if (foreign_post_time.count() > 0 && !on_loop_thread()) {
      const auto held = lifetime;
      std::this_thread::sleep_for(foreign_post_time);
      if (held->gone) {
        ++held->posts_after_gone;  // and nothing of the platform is touched
        return;
      }
    }
    {
      const std::lock_guard lock(steps_mutex_);
      steps_.push_back(std::move(task));
    }
    posted_.notify_one();
  }
  bool on_loop_thread() const override { return std::this_thread::get_id() == loop_thread_; }

 private:
  std::atomic<std::thread::id> loop_thread_ = std::this_thread::get_id();
  std::mutex steps_mutex_;
  std::condition_variable posted_;
  std::deque<std::move_only_function<void()>> steps_;
};

}  // namespace corvel::shell::testing
