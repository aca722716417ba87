#pragma once
// The native menus of a window whose platform has none: pages may still
// make and change menus, but showing one is refused.

#include "modules/menus/native_menus.hpp"

namespace corvel::shell::menus {

class UnavailableMenus final : public NativeMenus {
 public:
  std::expected<void, std::string> set_menu_bar(const NativeMenu&) override { return unavailable(); }
  void remove_menu_bar() override {}
  [[nodiscard]] std::expected<void, std::string> popup(const NativeMenu&, std::optional<LogicalPosition>) override {
    return unavailable();
  }
  void close_popup() override {}
  void update_item(const NativeItem&) override {}

 private:
  static std::expected<void, std::string> unavailable() {
    return std::unexpected(std::string{"this window has no native menus"});
  }
};

}  // namespace corvel::shell::menus
