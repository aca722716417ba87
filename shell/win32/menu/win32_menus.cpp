/*
 * Keeps one window's menu bar, the accelerator table made from its shortcuts, and at most one open
 * context menu. Every change to the bar's shortcuts goes through rebuild_accelerators. Clicks from
 * the bar, its accelerators, web-view key presses and context menus all end in report_click with
 * the item's key. Each context menu is built for one popup call and lives only while
 * TrackPopupMenuEx runs.
 */
#include "win32/menu/win32_menus.hpp"

#include <cmath>
#include <utility>

#include "win32/menu/menu_parts.hpp"

namespace corvel::shell::win32 {

Win32Menus::Win32Menus(HWND window, std::function<double()> scale_factor)
    : window_(window), scale_factor_(std::move(scale_factor)) {}

Win32Menus::~Win32Menus() {
  // EndMenu closes the open context menu. popup, still inside TrackPopupMenuEx, then finds alive_
  // expired and returns without touching this object.
  if (open_context_menu_ != nullptr) {
    EndMenu();
  }
  if (bar_) {
    // A bar the window still shows is detached first, so destroying bar_ does not leave the window
    // with a destroyed menu. A bar the window no longer shows is simply destroyed.
    if (IsWindow(window_) && GetMenu(window_) == bar_->handle()) {
      SetMenu(window_, nullptr);
    } else if (!IsWindow(window_)) {
      bar_->forget_handle();  // destroyed with the window
    }
  }
}

std::uint32_t Win32Menus::icon_side() const {
  // GetSystemMetrics returns 0 on failure; the lower bound of 1 keeps the bitmap side positive.
  return static_cast<std::uint32_t>(std::max(GetSystemMetrics(SM_CXSMICON), 1));
}

std::expected<void, std::string> Win32Menus::set_menu_bar(const menus::NativeMenu& menu) {
  auto bar = MenuTree::build(menu, MenuTree::Kind::bar, icon_side());
  if (!bar) {
    return std::unexpected(bar.error());
  }
  // If SetMenu fails, the new tree is destroyed here, and the current bar and table stay as they
  // were.
  if (!SetMenu(window_, (*bar)->handle())) {
    return std::unexpected(std::string{"Windows did not take the menu bar"});
  }
  bar_ = std::move(*bar);  // the old bar is no longer the window's: it goes
  rebuild_accelerators();
  DrawMenuBar(window_);
  return {};
}

void Win32Menus::remove_menu_bar() {
  if (!bar_) {
    return;
  }
  SetMenu(window_, nullptr);
  bar_.reset();
  accelerators_.reset();
  DrawMenuBar(window_);
}

std::expected<void, std::string> Win32Menus::popup(const menus::NativeMenu& menu, std::optional<LogicalPosition> at) {
  if (!IsWindowVisible(window_)) {
    return std::unexpected(std::string{"the window is not shown"});
  }
  if (open_context_menu_ != nullptr) {
    return std::unexpected(std::string{"a context menu is open already"});
  }
  auto built = MenuTree::build(menu, MenuTree::Kind::context, icon_side());
  if (!built) {
    return std::unexpected(built.error());
  }
  const std::unique_ptr<MenuTree> context = std::move(*built);
  POINT point{};
  if (at) {
    const double scale = scale_factor_ ? scale_factor_() : 1.0;
    // Logical pixels become physical ones, then screen coordinates. For example, at (100, 40) with
    // scale 1.5 gives the client point (150, 60).
    point = {static_cast<LONG>(std::lround(at->x * scale)), static_cast<LONG>(std::lround(at->y * scale))};
    ClientToScreen(window_, &point);
  } else {
    GetCursorPos(&point);
  }
  // The menu closes on a click elsewhere only when its owner is in front.
  SetForegroundWindow(window_);
  open_context_menu_ = context.get();
  const std::weak_ptr<char> alive = alive_;
  // TPM_RETURNCMD returns the chosen id, or 0 when cancelled. TPM_NONOTIFY keeps the choice out of
  // WM_COMMAND, so context ids, which also start at 1, never reach handle_command to clash with
  // the bar's.
  const UINT command = static_cast<UINT>(
      TrackPopupMenuEx(context->handle(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN,
                       point.x, point.y, window_, nullptr));
  if (alive.expired()) {
    return {};  // this object went while the menu was open; `context` is ours alone
  }
  open_context_menu_ = nullptr;
  PostMessageW(window_, WM_NULL, 0, 0);  // lets the menu's own loop finish cleanly
  // A cancelled menu returns 0, which key_of rejects, so nothing is reported.
  if (const auto key = context->key_of(command)) {
    report_click(*key);
  }
  return {};
}

void Win32Menus::close_popup() {
  if (open_context_menu_ != nullptr) {
    EndMenu();
  }
}

void Win32Menus::update_item(const menus::NativeItem& item) {
  if (bar_) {
    if (bar_->update(item)) {
      rebuild_accelerators();
    }
    DrawMenuBar(window_);
  }
  if (open_context_menu_ != nullptr) {
    // Its result is ignored because context menus have no accelerator table to rebuild.
    open_context_menu_->update(item);
  }
}

bool Win32Menus::handle_command(WPARAM wparam) {
  // High word 0: from a menu; 1: from an accelerator.
  if (!bar_ || HIWORD(wparam) > 1) {
    return false;
  }
  const auto key = bar_->key_of(LOWORD(wparam));
  if (!key) {
    return false;
  }
  report_click(*key);
  return true;
}

bool Win32Menus::translate_accelerator(MSG& message) const {
  return accelerators_ && TranslateAcceleratorW(window_, accelerators_.get(), &message) != 0;
}

bool Win32Menus::press_shortcut(WORD virtual_key, bool ctrl, bool alt, bool shift) {
  if (!bar_) {
    return false;
  }
  const BYTE modifiers = static_cast<BYTE>((ctrl ? FCONTROL : 0) | (alt ? FALT : 0) | (shift ? FSHIFT : 0));
  const auto key = bar_->key_of_shortcut(virtual_key, modifiers);
  if (!key) {
    return false;
  }
  report_click(*key);
  return true;
}

void Win32Menus::rebuild_accelerators() {
  accelerators_.reset();
  auto table = bar_ ? bar_->accelerators() : std::vector<ACCEL>{};
  if (!table.empty()) {
    accelerators_.reset(CreateAcceleratorTableW(table.data(), static_cast<int>(table.size())));
  }
}

}  // namespace corvel::shell::win32
