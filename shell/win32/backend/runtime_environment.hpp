#pragma once
// Starting the WebView2 runtime for a window: our loader with the window's
// profile folder and browser arguments, waited for inside the event loop.

#include <expected>
#include <string>

#include "runtime/backend.hpp"
#include "win32/webview2/com_ptr.hpp"
#include "win32/webview2/environment.hpp"
#include "win32/webview2/loader.hpp"

namespace corvel::shell::win32 {

// The browser arguments of every web view whose declaration names none.
inline constexpr std::string_view default_browser_arguments =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection --autoplay-policy=no-user-gesture-required";

struct RuntimeEnvironment {
  // Declared first: the client DLL goes after every object it made.
  webview2::RuntimeLibrary library;
  webview2::ComPtr<webview2::ICoreWebView2Environment> environment;
};

struct EnvironmentError {
  bool runtime_missing = false;  // no usable runtime is installed
  std::string message;
};

using EnvironmentResult = std::expected<RuntimeEnvironment, EnvironmentError>;

// What the loader is asked for on behalf of a window.
webview2::LoaderSettings loader_settings_for(const backend::WindowRequest& request);

// Starts the runtime; `done` gets the environment or the error from the
// event loop, or at once when no runtime could be loaded.
void begin_runtime_environment(const webview2::LoaderSettings& settings,
                               std::move_only_function<void(EnvironmentResult)> done);

// The same, waited for in the event loop.
EnvironmentResult start_runtime_environment(const webview2::LoaderSettings& settings);

// "0x80070002" style.
std::string hresult_text(HRESULT result);

}  // namespace corvel::shell::win32
