#pragma once
// Our options object for environment creation. It implements only the base
// options interface; the runtime asks for the later ones and does without
// them, as it does for hosts built before they existed.

#include <optional>
#include <string>

#include "win32/webview2/com_object.hpp"
#include "win32/webview2/environment.hpp"

namespace corvel::shell::win32::webview2 {

class EnvironmentOptions final : public ComObject<ICoreWebView2EnvironmentOptions> {
 public:
  explicit EnvironmentOptions(std::wstring additional_browser_arguments);

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;

 private:
  std::optional<std::wstring> additional_browser_arguments_;
  std::optional<std::wstring> language_;
  std::optional<std::wstring> target_compatible_browser_version_;
  BOOL allow_single_sign_on_ = FALSE;
};

}  // namespace corvel::shell::win32::webview2
