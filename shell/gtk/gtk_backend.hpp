#pragma once
// The Linux backend: GTK 3's main loop, GDK's monitors and pointer, and
// windows holding a WebKitGTK web view.

#include <glib.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "gtk/dirs/xdg_folders.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::gtk {

class GtkBackend final : public backend::Backend {
 public:
  // Opens the display; fails when there is none.
  static std::expected<std::unique_ptr<GtkBackend>, std::string> open();

  // Use open(): GTK must be initialised first.
  GtkBackend() = default;
  ~GtkBackend() override;

  GtkBackend(const GtkBackend&) = delete;
  GtkBackend& operator=(const GtkBackend&) = delete;

  std::expected<backend::CreatedWindow, std::string> create_window(const backend::WindowRequest& request,
                                                                   backend::WindowEvents& events) override;
  Url internal_origin(bool use_https_scheme) const override;
  std::vector<backend::MonitorInfo> monitors() const override;
  std::optional<backend::MonitorInfo> primary_monitor() const override;
  std::optional<LogicalPosition> cursor_position() const override;
  // The XDG folders of the environment the backend was opened in.
  const paths::UserFolders& user_folders() const override { return folders_; }
  std::expected<std::unique_ptr<images::ImageDecoder>, std::string> make_image_decoder() const override;
  std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(
      const std::string& name, std::function<void()> on_second_start) override;
  // Runs the loop; tasks still posted when it ends are dropped, not run.
  // SIGTERM, SIGINT and SIGHUP are requests to end, from the first run on
  // (GLib turns them into events of the loop); outside a run they are noted
  // and nothing more.
  int run_loop(std::move_only_function<void()> on_ready, std::function<void()> on_end_request) override;
  void exit_loop(int exit_code) override;
  void post(std::move_only_function<void()> task) override;
  bool on_loop_thread() const override;

 private:
  static gboolean run_posted_tasks(gpointer self);
  static gboolean end_signal_received(gpointer self);
  void drop_posted_tasks();

  XdgFolders folders_{XdgEnvironment::of_this_process()};
  // Read from any thread (on_loop_thread).
  std::atomic<std::thread::id> loop_thread_ = std::this_thread::get_id();
  int exit_code_ = 0;
  bool exit_requested_ = false;
  // Posted from any thread; run in order by one idle source of the loop.
  std::mutex tasks_mutex_;
  std::vector<std::move_only_function<void()>> tasks_;
  guint tasks_source_ = 0;  // the attached source, while tasks wait
  std::vector<guint> signal_sources_;
  std::function<void()> on_end_request_;  // while the loop runs
};

}  // namespace corvel::shell::gtk
