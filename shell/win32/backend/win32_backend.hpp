#pragma once
// The Windows backend: the Win32 message loop of the main thread, the
// system's monitors, and windows holding a WebView2 web view.

#include <windows.h>

#include <atomic>

#include "win32/backend/display.hpp"
#include "win32/backend/end_requests.hpp"
#include "win32/backend/task_window.hpp"
#include "win32/dirs/known_folders.hpp"
#include "win32/image/com_apartment.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::win32 {

class Win32Backend final : public backend::Backend {
  struct Passkey {};

 public:
  // Makes the process per-monitor DPI aware, joins the single-threaded COM
  // apartment and prepares the loop; fails when either is impossible.
  static std::expected<std::unique_ptr<Win32Backend>, std::string> open();
  explicit Win32Backend(Passkey);

  std::expected<backend::CreatedWindow, std::string> create_window(const backend::WindowRequest& request,
                                                                   backend::WindowEvents& events) override;
  Url internal_origin(bool use_https_scheme) const override;
  std::vector<backend::MonitorInfo> monitors() const override;
  std::optional<backend::MonitorInfo> primary_monitor() const override;
  std::optional<LogicalPosition> cursor_position() const override;
  const paths::UserFolders& user_folders() const override { return folders_; }
  std::expected<std::unique_ptr<images::ImageDecoder>, std::string> make_image_decoder() const override;
  std::expected<backend::InstanceClaimOutcome, std::string> claim_instance(
      const std::string& name, std::function<void()> on_second_start) override;
  int run_loop(std::move_only_function<void()> on_ready, std::function<void()> on_end_request) override;
  void exit_loop(int exit_code) override;
  void post(std::move_only_function<void()> task) override;
  bool on_loop_thread() const override;

 private:
  ComApartment apartment_;
  KnownFolders folders_;
  Display display_;
  TaskWindow tasks_;
  EndRequests end_requests_;
  // Read from any thread (on_loop_thread).
  std::atomic<DWORD> loop_thread_ = GetCurrentThreadId();
  int exit_code_ = 0;
  bool exit_requested_ = false;
};

}  // namespace corvel::shell::win32
