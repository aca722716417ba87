#pragma once
// The two hooks run registers with the shell: both hand the page the device
// script (build_device_script) and ignore whether the evaluation worked.

#include <expected>

#include "corvel/shell/app.hpp"
#include "corvel/shell/error.hpp"
#include "corvel/shell/page_load.hpp"
#include "corvel/shell/webview.hpp"

namespace corvel::app {

// Once, after the window "main" exists: evaluates the device script there.
// Succeeds in every case, also when there is no such window.
[[nodiscard]] std::expected<void, shell::ShellError> setup_hook(shell::App& app);

// On every page load of every web view: evaluates the device script in the
// web view that loads, whatever the URL and the kind of event.
void page_load_hook(const shell::Webview& webview, const shell::PageLoadPayload& payload);

}  // namespace corvel::app
