// The program as shipped, built with the test server's URL, which writes one
// line to standard error for every hook call (each call evaluates the device
// script once), so the driver can count the deliveries:
//   corvel-e2e: setup
//   corvel-e2e: page-load started|finished <url>

#include <cstdio>

#include "hooks.hpp"
#include "run.hpp"

namespace {

void log_line(const std::string& line) {
  std::fputs(("corvel-e2e: " + line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace

int main() {
  using namespace corvel;
  auto parts = app::production_run_parts({.app_url = CORVEL_E2E_APP_URL});
  parts.setup_hook = [](shell::App& application) {
    log_line("setup");
    return app::setup_hook(application);
  };
  parts.page_load_hook = [](const shell::Webview& webview, const shell::PageLoadPayload& payload) {
    log_line(std::string{"page-load "} + (payload.event == shell::PageLoadEvent::started ? "started " : "finished ") +
             payload.url);
    app::page_load_hook(webview, payload);
  };
  app::run_with(std::move(parts));
}
