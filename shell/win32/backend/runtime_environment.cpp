/*
 * Starts the WebView2 runtime environment in two ways: asynchronously through a callback, or
 * synchronously by pumping messages until that callback fires. begin_runtime_environment gives a
 * completion handler to start_environment and keeps the loaded runtime library in shared state,
 * and the handler moves it into the result on success. Loader failures are reported at once and
 * tell a missing runtime apart from one that fails to load.
 */
#include "win32/backend/runtime_environment.hpp"

#include <cstdio>

#include "win32/backend/message_pump.hpp"
#include "win32/backend/wide_text.hpp"
#include "win32/webview2/handler.hpp"
#include "win32/webview2/windows_loader_system.hpp"

namespace corvel::shell::win32 {

using namespace webview2;

// Formats an HRESULT as eight hex digits, so E_FAIL becomes 0x80004005.
std::string hresult_text(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

LoaderSettings loader_settings_for(const backend::WindowRequest& request) {
  LoaderSettings settings;
  // No profile folder: the runtime's default.
  // A folder that is not UTF-8 cannot be named to the runtime: the same.
  if (request.data_directory) settings.user_data_folder = to_wide(*request.data_directory).value_or(L"");
  settings.additional_browser_arguments =
      to_wide(request.config.additional_browser_args.value_or(std::string(default_browser_arguments))).value_or(L"");
  return settings;
}

void begin_runtime_environment(const LoaderSettings& settings, std::move_only_function<void(EnvironmentResult)> done) {
  struct Pending {
    std::move_only_function<void(EnvironmentResult)> done;
    std::optional<RuntimeLibrary> library;
  };
  const auto pending = std::make_shared<Pending>(Pending{std::move(done), std::nullopt});
  const auto handler = make_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(
      [pending](HRESULT result, ICoreWebView2Environment* environment) {
        // The callback runs at most once, because it is cleared here after being moved out.
        if (!pending->done) return;
        auto finish = std::move(pending->done);
        pending->done = nullptr;
        if (FAILED(result) || !environment) {
          finish(std::unexpected(
              EnvironmentError{false, "the WebView2 Runtime did not start (" + hresult_text(result) + ")"}));
          return;
        }
        // The library is present only if start_environment had already returned. A completion that
        // arrives during that call gets a null library.
        finish(RuntimeEnvironment{pending->library ? std::move(*pending->library) : RuntimeLibrary(nullptr),
                                  ComPtr<ICoreWebView2Environment>::retain(environment)});
      });
  auto started = start_environment(settings, WindowsLoaderSystem{}, handler);
  if (!started) {
    // ERROR_FILE_NOT_FOUND sets the error's flag, so callers can tell an absent runtime from one
    // that failed to load.
    const bool missing = started.error() == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    auto done_now = std::move(pending->done);
    pending->done = nullptr;
    done_now(std::unexpected(EnvironmentError{
        missing, (missing ? "could not find the WebView2 Runtime (" : "could not load the WebView2 Runtime (") +
                     hresult_text(started.error()) + ")"}));
    return;
  }
  // Kept in the shared state until the completion handler takes it.
  pending->library = std::move(started->library);
}

EnvironmentResult start_runtime_environment(const LoaderSettings& settings) {
  // Shared with the handler, which may still come after the wait was given up.
  const auto outcome = std::make_shared<std::optional<EnvironmentResult>>();
  begin_runtime_environment(settings, [outcome](EnvironmentResult result) { *outcome = std::move(result); });
  // False means the loop received WM_QUIT or GetMessageW failed before any result arrived.
  if (!pump_messages_until([&] { return outcome->has_value(); })) {
    return std::unexpected(EnvironmentError{false, "the event loop ended while the WebView2 Runtime started"});
  }
  return std::move(**outcome);
}

}  // namespace corvel::shell::win32
