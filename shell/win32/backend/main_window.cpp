/*
 * Creates and drives the top-level window that holds the content. create derives the styles from
 * the configuration and picks the monitor and its DPI. It sizes the frame from the declared
 * logical client size, creates the window, and sizes it again when Windows gave it another DPI.
 * The static procedure keeps the MainWindow in GWLP_USERDATA from WM_NCCREATE to WM_NCDESTROY and
 * passes each message to handle_message, which informs the content, the menus and the core. The
 * reported_* fields hold what the core was last told. The report_* methods send an event only on a
 * change, and only while reporting_ is set: from the end of create until WM_DESTROY or
 * destruction.
 */
#include "win32/backend/main_window.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "win32/backend/monitors.hpp"
#include "win32/backend/wide_text.hpp"
#include "win32/menu/menu_actions.hpp"
#include "runtime/window_fit.hpp"

namespace corvel::shell::win32 {
namespace {

constexpr wchar_t class_name[] = L"CorvelShellWindow";
// The executable's icon group (IDI_APPLICATION's number) for the task bar's
// large icon; the small one is the window's own.
constexpr WORD executable_icon_group = 32512;

void register_window_class(WNDPROC procedure) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(executable_icon_group));
  // An executable that carries no icon under that number gets the stock application icon.
  if (!window_class.hIcon) window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  window_class.lpszClassName = class_name;
  RegisterClassExW(&window_class);  // fails harmlessly when registered before
}

std::pair<DWORD, DWORD> window_styles(const WindowConfig& config) {
  // Without decorations the window has no caption or sizing frame, but it keeps the system menu
  // and the minimise box.
  DWORD style = config.decorations ? WS_OVERLAPPEDWINDOW : (WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX);
  if (!config.resizable) style &= ~static_cast<DWORD>(WS_THICKFRAME);
  // A window that cannot be resized never gets a maximise box, whatever maximizable says.
  if (!config.resizable || !config.maximizable) style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
  if (!config.minimizable) style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
  DWORD ex_style = WS_EX_APPWINDOW;
  if (config.always_on_top) ex_style |= WS_EX_TOPMOST;
  // skip_taskbar swaps the application-window style for the tool-window style, which keeps the
  // window off the task bar.
  if (config.skip_taskbar) ex_style = (ex_style & ~static_cast<DWORD>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW;
  return {style, ex_style};
}

// A 300-pixel-wide rectangle at 144 DPI measures 200 logical pixels.
LogicalSize rect_size(const RECT& rect, UINT dpi) {
  return {to_logical(static_cast<int>(rect.right - rect.left), dpi),
          to_logical(static_cast<int>(rect.bottom - rect.top), dpi)};
}

bool apps_use_dark_theme() {
  DWORD value = 1;
  DWORD size = sizeof value;
  const LSTATUS status =
      RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                   L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
  // A missing value or a failed read counts as light; only an explicit 0 for AppsUseLightTheme
  // means dark.
  return status == ERROR_SUCCESS && value == 0;
}

}  // namespace

MainWindow::MainWindow(Passkey, const WindowConfig& config, backend::WindowEvents& events, const Display& display)
    : config_(config), events_(events), display_(display) {}

std::expected<std::unique_ptr<MainWindow>, std::string> MainWindow::create(const backend::WindowRequest& request,
                                                                           backend::WindowEvents& events,
                                                                           const Display& display,
                                                                           std::function<void()> on_session_end) {
  const WindowConfig& config = request.config;
  // The MainWindow exists before its window, because its address goes to CreateWindowExW as
  // creation data for procedure to store.
  auto self = std::make_unique<MainWindow>(Passkey{}, config, events, display);
  self->on_session_end_ = std::move(on_session_end);
  std::tie(self->style_, self->ex_style_) = window_styles(config);
  register_window_class(&MainWindow::procedure);

  // Sized and placed for the monitor it opens on: the primary one, or the one
  // holding the declared position.
  HMONITOR monitor = primary_monitor_handle();
  UINT dpi = display.monitor_dpi(monitor);
  // A declared position is converted at the primary monitor's DPI, only to find the monitor that
  // holds it. That monitor's DPI then sizes the window. When center is set, the primary monitor is
  // used.
  if (config.x && config.y && !config.center) {
    monitor =
        MonitorFromPoint(POINT{to_physical(*config.x, dpi), to_physical(*config.y, dpi)}, MONITOR_DEFAULTTOPRIMARY);
    dpi = display.monitor_dpi(monitor);
  }
  MONITORINFO monitor_info{};
  monitor_info.cbSize = sizeof monitor_info;
  GetMonitorInfoW(monitor, &monitor_info);
  const RECT& work = monitor_info.rcWork;
  // A frame larger than the work area opens shrunk into it and centred there
  // (see window_fit.hpp); nothing when the declared frame fits.
  const auto fitted = [&](SIZE frame, UINT at_dpi) -> std::optional<PixelRect> {
    // An undeclared minimum counts as 0 in both directions.
    const SIZE minimum = self->frame_size({config.min_width.value_or(0), config.min_height.value_or(0)}, at_dpi);
    return fit_into_work_area({frame.cx, frame.cy}, {minimum.cx, minimum.cy},
                              {work.left, work.top, work.right - work.left, work.bottom - work.top});
  };
  SIZE frame = self->frame_size({config.width, config.height}, dpi);
  // When none of the branches below applies, Windows chooses the place.
  POINT origin{CW_USEDEFAULT, CW_USEDEFAULT};
  // Fitting into the work area comes first, then centring, then the declared position.
  if (const auto fit = fitted(frame, dpi)) {
    origin = {fit->x, fit->y};
    frame = {fit->width, fit->height};
  } else if (config.center) {
    origin = centred_origin(work, frame.cx, frame.cy);
  } else if (config.x && config.y) {
    origin = {to_physical(*config.x, dpi), to_physical(*config.y, dpi)};
  }

  // A title that is not valid UTF-8 becomes an empty title.
  const std::wstring title = to_wide(config.title).value_or(L"");
  self->window_ = CreateWindowExW(self->ex_style_, class_name, title.c_str(), self->style_, origin.x, origin.y,
                                  frame.cx, frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), self.get());
  if (!self->window_) {
    return std::unexpected("CreateWindowExW failed with error " + std::to_string(GetLastError()));
  }

  // Windows may have given the window another DPI than its monitor's
  // (per-monitor awareness missing, or a different monitor): size it again.
  // A window placed by Windows (no declared position, not centred) stays
  // where it was put: its origin is only CW_USEDEFAULT, no place on screen.
  if (const UINT actual = self->dpi(); actual != dpi) {
    // Recomputed at the window's actual DPI, with the same order of precedence. A declared
    // position keeps the physical origin computed earlier.
    SIZE resized = self->frame_size({config.width, config.height}, actual);
    POINT moved = origin;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (const auto fit = fitted(resized, actual)) {
      moved = {fit->x, fit->y};
      resized = {fit->width, fit->height};
    } else if (config.center) {
      moved = centred_origin(work, resized.cx, resized.cy);
    } else if (!(config.x && config.y)) {
      flags |= SWP_NOMOVE;
    }
    SetWindowPos(self->window_, nullptr, moved.x, moved.y, resized.cx, resized.cy, flags);
  }

  if (request.icon) {
    // If no icon can be made from the pixels, the class icon stays. small_icon_ owns the handle
    // for as long as the window uses it.
    if (auto icon = make_icon_from_rgba(request.icon->pixels, request.icon->width, request.icon->height)) {
      self->small_icon_ = std::move(*icon);
      SendMessageW(self->window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(self->small_icon_.get()));
    }
  }
  // Not closable only greys the system menu's Close item. WM_CLOSE still closes the window, so
  // state() takes closable from the configuration.
  if (!config.closable) EnableMenuItem(GetSystemMenu(self->window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  // The menus ask for the scale each time they need it, so they follow later DPI changes.
  self->menus_ = std::make_unique<Win32Menus>(self->window_, [window = self.get()] { return window->scale_factor(); });
  // What the core knows of the window from now on; changes get reported.
  self->reported_size_ = self->inner_size();
  self->reported_position_ = self->inner_position();
  self->reported_scale_ = self->scale_factor();
  self->reported_theme_ = self->theme();
  // Set last, so the size, move and activation messages that arrive during creation report
  // nothing.
  self->reporting_ = true;
  return self;
}

MainWindow::~MainWindow() {
  // Cleared before DestroyWindow: the WM_DESTROY that follows then sends no events and does not
  // call window_closing on the content.
  report_destruction_ = false;
  reporting_ = false;
  content_ = nullptr;
  if (window_) DestroyWindow(window_);
}

void MainWindow::show() {
  if (!config_.visible) return;
  int command = config_.focus ? SW_SHOW : SW_SHOWNOACTIVATE;
  // Maximised only when the styles allow it, matching window_styles. Without focus, the window is
  // shown without activating it.
  if (config_.maximized && config_.resizable && config_.maximizable) command = SW_SHOWMAXIMIZED;
  ShowWindow(window_, command);
  UpdateWindow(window_);
  if (config_.focus) SetForegroundWindow(window_);
}

UINT MainWindow::dpi() const { return display_.window_dpi(window_); }

// For example, a client of 800 x 600 at 120 DPI becomes 1000 x 750 pixels, and the frame then adds
// the borders and title bar for the current styles.
SIZE MainWindow::frame_size(LogicalSize size, UINT dpi) const {
  const RECT client{0, 0, to_physical(size.width, dpi), to_physical(size.height, dpi)};
  const RECT frame = display_.frame_for_client(client, style_, ex_style_, dpi);
  return {frame.right - frame.left, frame.bottom - frame.top};
}

std::string MainWindow::title() const {
  const int length = GetWindowTextLengthW(window_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // The buffer has room for the terminator, and the string is trimmed to the count GetWindowTextW
  // copied.
  text.resize(static_cast<std::size_t>(GetWindowTextW(window_, text.data(), length + 1)));
  return to_utf8(text).value_or("");
}

// The client area's top-left corner on the screen. outer_position gives the frame's corner
// instead. Both are in logical pixels at the window's current DPI.
LogicalPosition MainWindow::inner_position() const {
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  const UINT dpi = this->dpi();
  return {to_logical(origin.x, dpi), to_logical(origin.y, dpi)};
}

LogicalPosition MainWindow::outer_position() const {
  RECT frame{};
  GetWindowRect(window_, &frame);
  const UINT dpi = this->dpi();
  return {to_logical(frame.left, dpi), to_logical(frame.top, dpi)};
}

LogicalSize MainWindow::inner_size() const {
  RECT client{};
  GetClientRect(window_, &client);
  return rect_size(client, dpi());
}

LogicalSize MainWindow::outer_size() const {
  RECT frame{};
  GetWindowRect(window_, &frame);
  return rect_size(frame, dpi());
}

double MainWindow::scale_factor() const { return win32::scale_factor(dpi()); }

backend::WindowState MainWindow::state() const {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
  backend::WindowState state;
  state.visible = IsWindowVisible(window_) != FALSE;
  state.focused = GetForegroundWindow() == window_;
  state.maximized = IsZoomed(window_) != FALSE;
  state.minimized = IsIconic(window_) != FALSE;
  // Fullscreen is known from the stored placement, not from the styles. decorated needs both bits
  // of WS_CAPTION.
  state.fullscreen = restore_placement_.has_value();
  state.decorated = (style & WS_CAPTION) == WS_CAPTION;
  state.resizable = (style & WS_THICKFRAME) != 0;
  state.maximizable = (style & WS_MAXIMIZEBOX) != 0;
  state.minimizable = (style & WS_MINIMIZEBOX) != 0;
  state.closable = config_.closable;
  state.enabled = IsWindowEnabled(window_) != FALSE;
  state.always_on_top = (ex_style & WS_EX_TOPMOST) != 0;
  return state;
}

Theme MainWindow::theme() const { return apps_use_dark_theme() ? Theme::dark : Theme::light; }

std::optional<backend::MonitorInfo> MainWindow::current_monitor() const {
  // With MONITOR_DEFAULTTONULL, a window that lies on no monitor passes a null handle.
  return describe_monitor(MonitorFromWindow(window_, MONITOR_DEFAULTTONULL), display_);
}

void MainWindow::toggle_maximize() {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
  // The check uses the current style. Fullscreen removes WS_OVERLAPPEDWINDOW, so toggling does
  // nothing while the window is fullscreen.
  if ((style & WS_THICKFRAME) == 0 || (style & WS_MAXIMIZEBOX) == 0) return;
  ShowWindow(window_, IsZoomed(window_) ? SW_RESTORE : SW_MAXIMIZE);
}

void MainWindow::place_as_asked(std::optional<LogicalPosition> place, std::optional<LogicalSize> size) {
  // On the monitor holding the asked place, else the one the window is on.
  const UINT at_dpi = dpi();
  HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
  std::optional<PixelPoint> asked_place;
  if (place) {
    asked_place = PixelPoint{to_physical(place->x, at_dpi), to_physical(place->y, at_dpi)};
    monitor = MonitorFromPoint(POINT{asked_place->x, asked_place->y}, MONITOR_DEFAULTTOPRIMARY);
  }
  MONITORINFO monitor_info{};
  monitor_info.cbSize = sizeof monitor_info;
  GetMonitorInfoW(monitor, &monitor_info);
  const RECT& work = monitor_info.rcWork;
  // The place and size are converted at the window's current DPI. An absent size is passed as a 0
  // x 0 frame, together with the current frame size.
  const SIZE asked_frame = size ? frame_size(*size, at_dpi) : SIZE{0, 0};
  RECT current{};
  GetWindowRect(window_, &current);
  const PixelRect placed = place_within_work_area(
      asked_place, {asked_frame.cx, asked_frame.cy}, {current.right - current.left, current.bottom - current.top},
      {work.left, work.top, work.right - work.left, work.bottom - work.top});
  SetWindowPos(window_, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void MainWindow::set_fullscreen(bool fullscreen) {
  // Fullscreen is on exactly when restore_placement_ holds a value, so asking for the current
  // state does nothing.
  if (fullscreen == restore_placement_.has_value()) return;
  if (fullscreen) {
    // The whole monitor the window is on, without frame or title bar; the
    // window's place and style come back on the way out.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // If the placement or the monitor cannot be read, the window stays as it is and nothing is
    // stored.
    if (!GetWindowPlacement(window_, &placement) ||
        !GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor)) {
      return;
    }
    restore_placement_ = placement;
    restore_style_ = GetWindowLongPtrW(window_, GWL_STYLE);
    // Removing WS_OVERLAPPEDWINDOW drops the caption, frame and boxes. SWP_FRAMECHANGED makes
    // Windows recompute the non-client area for the new style.
    SetWindowLongPtrW(window_, GWL_STYLE, restore_style_ & ~static_cast<LONG_PTR>(WS_OVERLAPPEDWINDOW));
    const RECT& area = monitor.rcMonitor;
    SetWindowPos(window_, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    return;
  }
  // Clearing the stored placement makes state() report the window as not fullscreen. The style
  // comes back before the placement, and the last call redraws the restored frame.
  const WINDOWPLACEMENT placement = *std::exchange(restore_placement_, std::nullopt);
  SetWindowLongPtrW(window_, GWL_STYLE, restore_style_);
  SetWindowPlacement(window_, &placement);
  SetWindowPos(window_, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
}

void MainWindow::bring_forward() {
  // A minimised window is restored before it is brought to the foreground.
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
}

void MainWindow::close() {
  // Sent, not posted: the window is gone when this returns, as the core
  // expects (and as a session that ends needs).
  if (window_) SendMessageW(window_, WM_CLOSE, 0, 0);
}

bool MainWindow::carry_out(menus::PredefinedAction action) { return win32::carry_out(action, window_); }

bool MainWindow::press_menu_shortcut(WORD virtual_key, bool ctrl, bool alt, bool shift) {
  return menus_ && menus_->press_shortcut(virtual_key, ctrl, alt, shift);
}

// Called for WM_SIZE and WM_MOVE. Comparing with the last report means repeated messages for the
// same geometry send one event.
void MainWindow::report_geometry() {
  // A minimised window has no client area and sits far off the screen.
  if (!reporting_ || IsIconic(window_)) return;
  if (const LogicalSize size = inner_size(); size != reported_size_) {
    reported_size_ = size;
    events_.resized(size);
  }
  if (const LogicalPosition position = inner_position(); position != reported_position_) {
    reported_position_ = position;
    events_.moved(position);
  }
}

void MainWindow::report_focus(bool focused) {
  if (!reporting_ || focused == reported_focus_) return;
  reported_focus_ = focused;
  events_.focus_changed(focused);
}

void MainWindow::report_scale(double scale_factor) {
  // Both values come from the same division of a DPI by 96, so an unchanged DPI compares equal.
  if (!reporting_ || scale_factor == reported_scale_) return;
  reported_scale_ = scale_factor;
  events_.scale_changed(scale_factor);
}

void MainWindow::report_theme() {
  if (!reporting_) return;
  if (const Theme now = theme(); now != reported_theme_) {
    reported_theme_ = now;
    events_.theme_changed(now);
  }
}

// For the message loop: any message whose top-level ancestor has this class, such as one for the
// web view's child window, goes through that window's accelerators. A class name longer than the
// buffer is truncated and does not match.
bool MainWindow::translate_menu_shortcut(MSG& message) {
  const HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  wchar_t name[64] = {};
  if (!root || !GetClassNameW(root, name, 64) || std::wstring_view{name} != class_name) return false;
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(root, GWLP_USERDATA));
  return self && self->menus_ && self->menus_->translate_accelerator(message);
}

LRESULT CALLBACK MainWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // WM_GETMINMAXINFO arrives before WM_NCCREATE and gets the default handling, because no
    // MainWindow is stored yet.
    auto* self = static_cast<MainWindow*>(reinterpret_cast<const CREATESTRUCTW*>(lparam)->lpCreateParams);
    // Set here, so messages sent during CreateWindowExW already have a handle.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // Cleared, so the destructor and later calls never use the handle of a destroyed window.
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->handle_message(message, wparam, lparam);
}

LRESULT MainWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
      const UINT dpi = this->dpi();
      // Only the declared limits change. They are frame sizes at the current DPI; for example, a
      // min_width of 400 at 144 DPI is a 600-pixel client plus the borders.
      if (config_.min_width || config_.min_height) {
        const SIZE minimum = frame_size({config_.min_width.value_or(0), config_.min_height.value_or(0)}, dpi);
        if (config_.min_width) limits->ptMinTrackSize.x = minimum.cx;
        if (config_.min_height) limits->ptMinTrackSize.y = minimum.cy;
      }
      if (config_.max_width || config_.max_height) {
        const SIZE maximum = frame_size({config_.max_width.value_or(0), config_.max_height.value_or(0)}, dpi);
        if (config_.max_width) limits->ptMaxTrackSize.x = maximum.cx;
        if (config_.max_height) limits->ptMaxTrackSize.y = maximum.cy;
      }
      return 0;
    }
    case WM_DPICHANGED: {
      // Windows suggests the rectangle that keeps the logical size. The new
      // DPI is the message's: the window's own may follow only later.
      const auto* suggested = reinterpret_cast<const RECT*>(lparam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      // LOWORD(wparam) is the new DPI; 144 gives a scale of 1.5.
      report_scale(win32::scale_factor(LOWORD(wparam)));
      return 0;
    }
    case WM_SIZE:
      if (content_) {
        RECT client{};
        GetClientRect(window_, &client);
        // The content learns the new client rectangle and whether the window was minimised.
        content_->client_resized(client, wparam == SIZE_MINIMIZED);
      }
      report_geometry();
      return 0;
    case WM_MOVE:
      // WM_MOVE reports the geometry and then falls through, so both messages tell the content
      // that the window moved before the default handling.
      report_geometry();
      [[fallthrough]];
    case WM_MOVING:
      if (content_) content_->window_moved();
      break;
    case WM_ACTIVATE: {
      // The default handling gives the window the focus; then it goes on into
      // the page. Activation is what the user sees as the window's focus:
      // the keyboard focus itself lives in the web view's child window.
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      const bool active = LOWORD(wparam) != WA_INACTIVE;
      if (active && content_) content_->window_activated();
      report_focus(active);
      return result;
    }
    case WM_SETTINGCHANGE:
      // Windows names the changed area; the light/dark choice of apps is
      // "ImmersiveColorSet".
      if (lparam && std::wstring_view{reinterpret_cast<const wchar_t*>(lparam)} == L"ImmersiveColorSet") {
        report_theme();
      }
      break;
    case WM_CLOSE:
      // The window closes all the same (the default handling destroys it).
      if (reporting_) events_.close_requested();
      break;
    case WM_COMMAND:
      if (menus_ && menus_->handle_command(wparam)) return 0;
      break;
    case WM_QUERYENDSESSION:
      // Nothing here keeps the session from ending; the windows close once
      // it does end (another program may still cancel it).
      return TRUE;
    case WM_ENDSESSION:
      // The process may be ended as soon as this returns: the windows close
      // before, so that the runtime has its web views back.
      if (wparam && on_session_end_) {
        // The handler closes the windows, which can destroy this MainWindow and its stored
        // function.
        auto on_session_end = on_session_end_;
        on_session_end();
      }
      return 0;
    case WM_DESTROY:
      reporting_ = false;
      // The content hears of the closing first, then the core learns that the window is destroyed.
      // The menus go last.
      if (content_) content_->window_closing();
      content_ = nullptr;
      if (report_destruction_) events_.window_destroyed();
      menus_.reset();  // after the core let go of them
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

}  // namespace corvel::shell::win32
