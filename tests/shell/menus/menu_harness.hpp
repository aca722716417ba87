#pragma once
// The menu commands as the bridge runs them, over a fake window: a resource
// table, the window's WindowMenus over native menus that record what they
// were asked, and the clicks reported.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fake_caller.hpp"
#include "modules/menus/menu_commands.hpp"
#include "modules/menus/native_menus.hpp"
#include "modules/menus/window_menus.hpp"
#include "modules/module.hpp"

namespace corvel::shell::menus::testing {

class RecordingNativeMenus final : public NativeMenus {
 public:
  std::expected<void, std::string> set_menu_bar(const NativeMenu& menu) override {
    if (fail_next) {
      fail_next = false;
      return std::unexpected(std::string{"no menu for you"});
    }
    bar = menu;
    ++bar_builds;
    return {};
  }
  void remove_menu_bar() override { bar.reset(); }
  std::expected<void, std::string> popup(const NativeMenu& menu, std::optional<LogicalPosition> at) override {
    popped = menu;
    popped_at = at;
    return {};
  }
  void close_popup() override { popped.reset(); }
  void update_item(const NativeItem& item) override { updates.push_back(item); }

  // The user clicks the item.
  void click(ItemKey key) const { report_click(key); }

  std::optional<NativeMenu> bar;
  int bar_builds = 0;
  bool fail_next = false;
  std::optional<NativeMenu> popped;
  std::optional<LogicalPosition> popped_at;
  std::vector<NativeItem> updates;
};

struct MenuHarness {
  RecordingNativeMenus native;
  std::vector<MenuClick> clicks;
  WindowMenus menus{native, [this](const MenuClick& click) { clicks.push_back(click); }};
  resources::ResourceTable table;
  shell::testing::FakeCaller caller;

  // The command from the page of the window "main", whose menus are `window_menus`.
  CommandResult call(std::string_view command, const Json& args, WindowMenus& window_menus) {
    const GrantList none;
    return modules::call_module({"menu", command, args, {caller.context.access, none}},
                                caller.scope("main", table, nullptr, &window_menus));
  }
  CommandResult run(std::string_view command, const Json& args) { return call(command, args, menus); }

  // The answer of a command that must succeed.
  Json ok(std::string_view command, const Json& args) {
    auto answer = run(command, args);
    EXPECT_TRUE(answer) << command << " " << args.dump() << ": " << answer.error();
    return answer ? *answer : Json();
  }

  // The error of a command that must fail.
  std::string error(std::string_view command, const Json& args) {
    auto answer = run(command, args);
    EXPECT_FALSE(answer) << command << " " << args.dump() << " answered " << (answer ? answer->dump() : "");
    return answer ? std::string{} : answer.error();
  }

  // Makes a node from its description and answers its rid.
  std::uint64_t make(const Json& description) { return ok("new", description)["rid"].get<std::uint64_t>(); }
};

}  // namespace corvel::shell::menus::testing
