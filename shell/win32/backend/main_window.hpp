#pragma once
// A top-level window made from a window declaration: sized in logical pixels
// for its monitor's DPI, optionally centred, with size limits, the default
// window icon as its small icon, and the web view filling its client area.
// Its changes (size, position, activation, DPI, theme, the user's request to
// close) go to the core's WindowEvents in logical pixels, each only when the
// value differs from the one reported last.

#include <windows.h>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "win32/backend/display.hpp"
#include "win32/icon/native_icon.hpp"
#include "win32/menu/win32_menus.hpp"
#include "runtime/backend.hpp"

namespace corvel::shell::win32 {

// What the window tells the web view it holds.
class WindowContent {
 public:
  // The client area changed size; `minimized` windows show nothing.
  virtual void client_resized(RECT client, bool minimized) = 0;
  virtual void window_moved() = 0;
  // The window became the active one: keyboard focus belongs in the page.
  virtual void window_activated() = 0;
  // The window is being destroyed; the content must let go of it now.
  virtual void window_closing() = 0;

 protected:
  ~WindowContent() = default;
};

class MainWindow final : public backend::NativeWindow {
  struct Passkey {};

 public:
  // Creates the window hidden; show() puts it on screen. `on_session_end`
  // is called when the user's session ends (WM_ENDSESSION), before the
  // window answers.
  static std::expected<std::unique_ptr<MainWindow>, std::string> create(const backend::WindowRequest& request,
                                                                        backend::WindowEvents& events,
                                                                        const Display& display,
                                                                        std::function<void()> on_session_end);
  // Destroys the window when it is still there, without reporting it.
  ~MainWindow() override;

  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  HWND handle() const { return window_; }
  void set_content(WindowContent* content) { content_ = content; }
  // Shows the window as its declaration asks (visible, maximized, focus).
  void show();

  std::string title() const override;
  LogicalPosition inner_position() const override;
  LogicalPosition outer_position() const override;
  LogicalSize inner_size() const override;
  LogicalSize outer_size() const override;
  double scale_factor() const override;
  backend::WindowState state() const override;
  Theme theme() const override;
  std::optional<backend::MonitorInfo> current_monitor() const override;
  void toggle_maximize() override;
  // A window a page opened, before it shows: the frame's top-left corner and
  // the client area's size the page asked for (none: centred, and the size
  // it has), kept within the work area (see window_fit.hpp).
  void place_as_asked(std::optional<LogicalPosition> place, std::optional<LogicalSize> size);
  // The page's fullscreen: the window covers its whole monitor without its
  // frame; leaving it restores the window's style and place.
  void set_fullscreen(bool fullscreen);
  void bring_forward() override;
  void close() override;
  menus::NativeMenus* native_menus() override { return menus_.get(); }
  bool carry_out(menus::PredefinedAction action) override;

  // For the message loop: true when `message` was a shortcut of the menu
  // bar of one of these windows, now a WM_COMMAND.
  static bool translate_menu_shortcut(MSG& message);
  // A key the web view reports before the page sees it: true when it is the
  // shortcut of an enabled item of the window's menu bar, now clicked.
  bool press_menu_shortcut(WORD virtual_key, bool ctrl, bool alt, bool shift);

  // For create() only.
  MainWindow(Passkey, const WindowConfig& config, backend::WindowEvents& events, const Display& display);

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  // The frame size for a client area of `size` logical pixels at `dpi`.
  SIZE frame_size(LogicalSize size, UINT dpi) const;
  UINT dpi() const;
  // Reports what changed since the last report.
  void report_geometry();
  void report_focus(bool focused);
  void report_scale(double scale_factor);
  void report_theme();

  const WindowConfig& config_;
  backend::WindowEvents& events_;
  const Display& display_;
  HWND window_ = nullptr;
  DWORD style_ = 0;
  DWORD ex_style_ = 0;
  IconHandle small_icon_;
  WindowContent* content_ = nullptr;
  std::function<void()> on_session_end_;
  bool report_destruction_ = true;
  // From the end of create() until the window goes: changes are reported.
  bool reporting_ = false;
  LogicalSize reported_size_;
  LogicalPosition reported_position_;
  bool reported_focus_ = false;
  double reported_scale_ = 1;
  Theme reported_theme_ = Theme::light;
  // While fullscreen: the window's place and style before it.
  std::optional<WINDOWPLACEMENT> restore_placement_;
  LONG_PTR restore_style_ = 0;
  std::unique_ptr<Win32Menus> menus_;  // until WM_DESTROY, while the window can give its bar back
};

}  // namespace corvel::shell::win32
