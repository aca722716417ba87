#pragma once
// The native menus of one Win32 window: its menu bar (SetMenu), an
// accelerator table for the bar's shortcuts, and context menus
// (TrackPopupMenuEx, which returns when the menu closes).
//
// The window procedure hands WM_COMMAND to handle_command; the message loop
// offers each message to translate_accelerator; while the web view has the
// keyboard, its accelerator-key event offers keys to press_shortcut. Make
// this after the window and destroy it before the window goes (at
// WM_DESTROY at the latest), while the window can still give its menu back.

#include <windows.h>

#include <functional>
#include <memory>

#include "win32/menu/menu_tree.hpp"
#include "modules/menus/native_menus.hpp"

namespace corvel::shell::win32 {

class Win32Menus final : public menus::NativeMenus {
 public:
  // `scale_factor` gives the window's physical pixels per logical pixel.
  Win32Menus(HWND window, std::function<double()> scale_factor);
  ~Win32Menus() override;
  Win32Menus(const Win32Menus&) = delete;
  Win32Menus& operator=(const Win32Menus&) = delete;

  [[nodiscard]] std::expected<void, std::string> set_menu_bar(const menus::NativeMenu& menu) override;
  void remove_menu_bar() override;
  // `at` is relative to the window's client area, which the web view fills.
  [[nodiscard]] std::expected<void, std::string> popup(const menus::NativeMenu& menu,
                                                       std::optional<LogicalPosition> at) override;
  void close_popup() override;
  void update_item(const menus::NativeItem& item) override;

  // A WM_COMMAND of the window: true when it was a click on an item of the
  // bar (from the menu or from its shortcut), which is then reported.
  bool handle_command(WPARAM wparam);
  // For the message loop: true when `message` was a shortcut of the bar,
  // turned into WM_COMMAND.
  bool translate_accelerator(MSG& message) const;
  // A key pressed while the web view has the keyboard: true when it is the
  // shortcut of an enabled item of the bar, which is then reported.
  bool press_shortcut(WORD virtual_key, bool ctrl, bool alt, bool shift);

  HACCEL accelerator_table() const { return accelerators_.get(); }

 private:
  void rebuild_accelerators();
  std::uint32_t icon_side() const;

  HWND window_;
  std::function<double()> scale_factor_;
  std::unique_ptr<MenuTree> bar_;
  AcceleratorHandle accelerators_;
  MenuTree* open_context_menu_ = nullptr;  // while TrackPopupMenuEx runs
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace corvel::shell::win32
