/*
 * Starts environment creation for the host: overrides are applied, a runtime is chosen, its client
 * DLL is loaded and pinned, and the DLL's create export gets our options and the caller's handler.
 * Each failure before that call returns its HRESULT without the handler ever being passed on.
 */
#include "win32/webview2/loader.hpp"

#include "win32/webview2/environment_options.hpp"
#include "win32/webview2/runtime_export.hpp"

namespace corvel::shell::win32::webview2 {

std::expected<StartedEnvironment, HRESULT> start_environment(
    const LoaderSettings& host, const LoaderSystem& system,
    const ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>& handler) {
  const LoaderSettings settings = apply_overrides(host, system);
  auto runtime = find_runtime(settings, system);
  if (!runtime) return std::unexpected(runtime.error());

  // The DLL's own dependencies are looked up beside it.
  HMODULE module = LoadLibraryExW(runtime->client_dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) return std::unexpected(HRESULT_FROM_WIN32(GetLastError()));
  // Owns the load reference from LoadLibraryExW, so an early return below frees it while the pin
  // still keeps the DLL mapped.
  RuntimeLibrary library(module);
  // The runtime's own threads and late callbacks may outlive every object of
  // ours, so the client DLL stays until the process ends.
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<LPCWSTR>(module), &pinned);
  const auto create = reinterpret_cast<CreateEnvironmentExport>(
      reinterpret_cast<void*>(GetProcAddress(module, create_environment_export_name)));
  if (!create) return std::unexpected(HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND));

  const ComPtr<EnvironmentOptions> options = make_com<EnvironmentOptions>(settings.additional_browser_arguments);
  const std::wstring user_data_folder = resolve_against_executable(settings.user_data_folder, system);
  // An empty folder goes as null, leaving the runtime its default user data folder.
  const HRESULT result =
      create(true, static_cast<int>(runtime->kind), user_data_folder.empty() ? nullptr : user_data_folder.c_str(),
             options.get(), handler.get());
  if (FAILED(result)) return std::unexpected(result);
  // The environment itself arrives later, through the handler.
  return StartedEnvironment{std::move(library), std::move(*runtime)};
}

}  // namespace corvel::shell::win32::webview2
