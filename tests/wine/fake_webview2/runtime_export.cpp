// The export a host's loader calls, as in the real runtime's client DLL.

#include <shlobj.h>

#include <type_traits>

#include "call_log.hpp"
#include "fake_objects.hpp"
#include "scenario.hpp"
#include "task_queue.hpp"
#include "win32/webview2/runtime_export.hpp"

using namespace corvel::fake_webview2;

namespace {

// Everything the options object says, read the way the runtime reads it.
Json describe_options(IUnknown* unknown) {
  if (!unknown) return nullptr;
  ComPtr<ICoreWebView2EnvironmentOptions> options;
  if (FAILED(unknown->QueryInterface(ICoreWebView2EnvironmentOptions::iid, reinterpret_cast<void**>(options.put())))) {
    return "no ICoreWebView2EnvironmentOptions";
  }
  const auto text = [&](HRESULT (STDMETHODCALLTYPE ICoreWebView2EnvironmentOptions::*getter)(LPWSTR*)) -> Json {
    LPWSTR value = nullptr;
    if (FAILED((options.get()->*getter)(&value))) return "failed";
    Json result = text_or_null(value);
    CoTaskMemFree(value);
    return result;
  };
  BOOL sso = TRUE;
  options->get_AllowSingleSignOnUsingOSPrimaryAccount(&sso);
  return {
      {"additional_browser_arguments", text(&ICoreWebView2EnvironmentOptions::get_AdditionalBrowserArguments)},
      {"language", text(&ICoreWebView2EnvironmentOptions::get_Language)},
      {"target_compatible_browser_version", text(&ICoreWebView2EnvironmentOptions::get_TargetCompatibleBrowserVersion)},
      {"allow_single_sign_on", sso != FALSE}};
}

// The developer variables the runtime reads from its own environment, as it
// finds them there (null: unset).
Json developer_variables() {
  Json variables = Json::object();
  for (const wchar_t* name : {L"WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER", L"WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER",
                              L"WEBVIEW2_DEFAULT_BACKGROUND_COLOR"}) {
    wchar_t value[512];
    const DWORD length = GetEnvironmentVariableW(name, value, 512);
    variables[to_utf8(name)] = text_or_null(length > 0 && length < 512 ? value : nullptr);
  }
  return variables;
}

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(bool check_running_instance, int runtime_type, PCWSTR user_data_folder,
                                                IUnknown* options,
                                                ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
  // S_FALSE: this thread is a single-threaded apartment already. The probe
  // counts as one more initialisation, undone at once.
  const HRESULT apartment = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (SUCCEEDED(apartment)) CoUninitialize();
  log_call("CreateWebViewEnvironmentWithOptionsInternal", {{"check_running_instance", check_running_instance},
                                                           {"runtime_type", runtime_type},
                                                           {"user_data_folder", text_or_null(user_data_folder)},
                                                           {"options", describe_options(options)},
                                                           {"apartment_is_sta", apartment == S_FALSE},
                                                           {"environment", developer_variables()}});
  if (!handler) return E_POINTER;
  const HRESULT result = scenario().environment_result();
  // The runtime makes its user data folder with the environment; the host's
  // own files there (the permission answers) count on it.
  if (SUCCEEDED(result) && user_data_folder && *user_data_folder)
    SHCreateDirectoryExW(nullptr, user_data_folder, nullptr);
  auto environment = SUCCEEDED(result) ? make_com<FakeEnvironment>() : ComPtr<FakeEnvironment>();
  run_later([handler = ComPtr<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::retain(handler), environment,
             result] { handler->Invoke(result, environment.get()); });
  return S_OK;
}

static_assert(std::is_same_v<decltype(&CreateWebViewEnvironmentWithOptionsInternal),
                             corvel::shell::win32::webview2::CreateEnvironmentExport>);
