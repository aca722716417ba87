#include "win32/webview2/environment_options.hpp"

#include <cstring>

namespace corvel::shell::win32::webview2 {
namespace {

// The runtime version of the interface set these declarations follow. The
// runtime reads it to learn which interface level the host was built for;
// the runtime actually found may be older and is still accepted.
constexpr wchar_t interface_level_version[] = L"123.0.2420.47";

// A CoTaskMemAlloc copy for the runtime to free, or null for an unset text.
HRESULT hand_out(const std::optional<std::wstring>& text, LPWSTR* value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  if (!text) return S_OK;
  const std::size_t bytes = (text->size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, text->c_str(), bytes);
  *value = copy;
  return S_OK;
}

std::optional<std::wstring> keep(LPCWSTR value) {
  if (!value) return std::nullopt;
  return std::wstring(value);
}

}  // namespace

EnvironmentOptions::EnvironmentOptions(std::wstring additional_browser_arguments)
    : additional_browser_arguments_(std::move(additional_browser_arguments)),
      target_compatible_browser_version_(interface_level_version) {}

HRESULT EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
  return hand_out(additional_browser_arguments_, value);
}
HRESULT EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
  additional_browser_arguments_ = keep(value);
  return S_OK;
}
HRESULT EnvironmentOptions::get_Language(LPWSTR* value) { return hand_out(language_, value); }
HRESULT EnvironmentOptions::put_Language(LPCWSTR value) {
  language_ = keep(value);
  return S_OK;
}
HRESULT EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
  return hand_out(target_compatible_browser_version_, value);
}
HRESULT EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
  target_compatible_browser_version_ = keep(value);
  return S_OK;
}
HRESULT EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
  if (!allow) return E_POINTER;
  *allow = allow_single_sign_on_;
  return S_OK;
}
HRESULT EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
  allow_single_sign_on_ = allow;
  return S_OK;
}

}  // namespace corvel::shell::win32::webview2
