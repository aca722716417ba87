// The program as shipped, built with the test server's URL, which writes one
// line to standard error for every hook call (each call evaluates the device
// script once), so the driver can count the deliveries:
//   corvel-e2e: setup
//   corvel-e2e: page-load started|finished <url>[ in <label>]
// (the label for any web view but the main window's).
// A test run may put a device script of its own in place of the shipped one
// (device_script_override.hpp). On Windows, standard error is the handle the
// starting process passed, as the host suite passes a file. With
// CORVEL_E2E_INTERNAL_PAGE set, the asset set holds one page, which every
// path of the internal origin answers (the shipped set is empty).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "corvel/shell/assets.hpp"
#include "device_script_override.hpp"
#include "app/hooks.hpp"
#include "app/context/main_window.hpp"
#include "app/run.hpp"

namespace {

void log_line(const std::string& line) {
  std::fputs(("corvel-e2e: " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

// Invokes a granted command, a read of the window and a command granted to
// no page, and reports the answers to the test server.
constexpr std::string_view internal_page = R"(<!doctype html>
<title>internal</title>
<script>
  addEventListener("load", async () => {
    const results = [];
    for (const key of ["plugin:app|version", "plugin:window|title", "plugin:window|set_title"]) {
      try {
        results.push({ key, ok: true, value: await window.__CORVEL_SHELL__.invoke(key, { title: "changed" }) });
      } catch (error) {
        results.push({ key, ok: false, error });
      }
    }
    const body = JSON.stringify({ location: location.href, results });
    await fetch(")" CORVEL_E2E_APP_URL R"(report", { method: "POST", mode: "no-cors", body });
  });
</script>
)";

corvel::shell::AssetSet internal_page_assets() {
  using namespace corvel::shell;
  static const TableEntry<AssetBytes> files[] = {
      {"index.html", AssetBytes{reinterpret_cast<const std::uint8_t*>(internal_page.data()), internal_page.size()}}};
  // One entry: its bucket and its slot are the only ones.
  static constexpr std::uint32_t displacements[] = {0};
  static constexpr std::uint32_t slots[] = {0};
  return AssetSet{AssetSet::FileTable{files, displacements, slots}, {}, {}};
}

}  // namespace

int main() {
  using namespace corvel;
  auto parts = app::production_run_parts({.app_url = CORVEL_E2E_APP_URL});
  if (std::getenv("CORVEL_E2E_INTERNAL_PAGE") != nullptr) {
    parts.build_context = [build = std::move(parts.build_context)](shell::AssetSet) {
      return build(internal_page_assets());
    };
  }
  parts.setup_hook = [](shell::App& application) -> std::expected<void, shell::ShellError> {
    log_line("setup");
    if (const auto script = e2e::device_script_override()) {
      if (const auto window = application.get_webview_window(app::main_window_label)) {
        (void)window->eval(*script);
      }
      return {};
    }
    return app::setup_hook(application);
  };
  parts.page_load_hook = [](const shell::Webview& webview, const shell::PageLoadPayload& payload) {
    // A web view other than the main window's (a window a page opened) is named.
    const std::string where = webview.label() == app::main_window_label ? "" : " in " + webview.label();
    log_line(std::string{"page-load "} + (payload.event == shell::PageLoadEvent::started ? "started " : "finished ") +
             payload.url + where);
    if (const auto script = e2e::device_script_override()) {
      (void)webview.eval(*script);
      return;
    }
    app::page_load_hook(webview, payload);
  };
  app::run_with(std::move(parts));
}
