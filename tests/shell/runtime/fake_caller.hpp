#pragma once
// A calling web view over the fake backend, for running module commands as
// the bridge does: the test context, a window and a web view that record
// what they were asked, and the CallScope a command sees of them. The shell's
// services and the window's menus are the test's, when it has them.

#include <array>
#include <string_view>

#include "fake_platform.hpp"
#include "modules/command.hpp"
#include "modules/resources/resource_table.hpp"
#include "test_context.hpp"

namespace corvel::shell::testing {

struct FakeCaller {
  // The web view `label` (whose window has the same label) with the page
  // resources `resources`.
  modules::CallScope scope(std::string_view label, resources::ResourceTable& resources,
                           const services::ModuleServices* services = nullptr, menus::WindowMenus* menus = nullptr) {
    return {.app = context,
            .platform = platform,
            .window = window,
            .webview = webview,
            .window_label = label,
            .webview_label = label,
            .resources = resources,
            .webviews = webviews,
            .devtools = devtools,
            .services = services,
            .menus = menus};
  }

  AppContext context = make_test_context();
  FakePlatform platform;
  FakeWindow window;  // scale factor 1.5
  FakeWebview webview;
  std::array<modules::WebviewSummary, 1> webviews{{{"main", "main"}}};
  bool devtools = false;
};

}  // namespace corvel::shell::testing
