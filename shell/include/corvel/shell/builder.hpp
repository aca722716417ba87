#pragma once
// Building and running the shell:
//
//   auto error = corvel::shell::Builder::with_defaults()
//                    .set_setup_hook(setup)
//                    .set_page_load_hook(on_page_load)
//                    .run(std::move(context));
//   // only reached when the application could not be built
//
// The shell creates every window the context declares for creation, calls the
// setup hook once, and calls the page-load hook for the page loads of its web
// views; both run on the thread that called run().

#include <expected>
#include <functional>
#include <memory>

#include "corvel/shell/app.hpp"
#include "corvel/shell/app_context.hpp"
#include "corvel/shell/error.hpp"
#include "corvel/shell/page_load.hpp"
#include "corvel/shell/webview.hpp"

namespace corvel::shell {

// Called once, after the windows declared for creation exist. A failure stops
// the shell: the process ends with a report and a non-zero exit code.
using SetupHook = std::move_only_function<std::expected<void, ShellError>(App&)>;

// Called for every page load of every web view the shell owns: once when a
// page's content starts loading and once when its navigation completes.
using PageLoadHook = std::function<void(const Webview&, const PageLoadPayload&)>;

class Builder {
 public:
  // No commands, no plugins, no menu; a setup hook that does nothing and a
  // page-load hook that does nothing.
  static Builder with_defaults();

  Builder& set_setup_hook(SetupHook hook) &;
  Builder&& set_setup_hook(SetupHook hook) &&;
  Builder& set_page_load_hook(PageLoadHook hook) &;
  Builder&& set_page_load_hook(PageLoadHook hook) &&;
  // One process per profile: a start while another process of the user runs
  // the application on the same profile folder hands over to it (its first
  // open window comes forward) and ends with exit code 0, opening nothing.
  // Off by default.
  Builder& set_single_instance(bool single) &;
  Builder&& set_single_instance(bool single) &&;

  // Builds the application from `context` and runs its event loop on the
  // calling thread. Returns only when the application cannot be built (no
  // display, no web engine, a window that cannot be created); otherwise the
  // process ends with the loop's exit code: 0 once the last window is closed.
  [[nodiscard]] ShellError run(AppContext context) &&;

 private:
  friend struct detail::HandleAccess;
  Builder() = default;

  SetupHook setup_hook_;
  std::shared_ptr<const PageLoadHook> page_load_hook_;
  bool single_instance_ = false;
};

}  // namespace corvel::shell
