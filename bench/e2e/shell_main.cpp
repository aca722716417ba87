// The program as shipped, built with the benchmark server's URL; it prints
// "bench: finished <url>" at each completed navigation, as bare_webkit does.

#include <cstdio>

#include "app/hooks.hpp"
#include "app/run.hpp"

int main() {
  using namespace corvel;
  auto parts = app::production_run_parts({.app_url = CORVEL_BENCH_APP_URL});
  parts.page_load_hook = [](const shell::Webview& webview, const shell::PageLoadPayload& payload) {
    if (payload.event == shell::PageLoadEvent::finished) {
      std::fprintf(stderr, "bench: finished %s\n", payload.url.c_str());
      std::fflush(stderr);
    }
    app::page_load_hook(webview, payload);
  };
  app::run_with(std::move(parts));
}
