#pragma once
// The environment (one browser process group) and the options object the
// host hands to it.

#include "win32/webview2/abi.hpp"

CORVEL_WV2_BEGIN_DECLARATIONS

namespace corvel::shell::win32::webview2 {

struct ICoreWebView2Environment : IUnknown {
  static constexpr GUID iid = guid("b96d755e-0319-4e92-a296-23436f46a1fc");
  // 3: makes the web view's child window inside `parent`; the controller
  // arrives in the handler.
  virtual HRESULT STDMETHODCALLTYPE
  CreateCoreWebView2Controller(HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
  // 4: `headers` are raw header lines separated by line feeds.
  virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                                                              LPCWSTR headers,
                                                              ICoreWebView2WebResourceResponse** response) = 0;
  CORVEL_WV2_UNUSED_SLOT(get_BrowserVersionString);           // 5
  CORVEL_WV2_UNUSED_SLOT(add_NewBrowserVersionAvailable);     // 6
  CORVEL_WV2_UNUSED_SLOT(remove_NewBrowserVersionAvailable);  // 7
 protected:
  ~ICoreWebView2Environment() = default;
};

// Implemented by the host. Getters hand out fresh CoTaskMemAlloc copies (or
// null for an unset text); the runtime frees them.
struct ICoreWebView2EnvironmentOptions : IUnknown {
  static constexpr GUID iid = guid("2fde08a8-1e9a-4766-8c05-95a9ceb9d1c5");
  virtual HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) = 0;            // 3
  virtual HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) = 0;            // 4
  virtual HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) = 0;                              // 5
  virtual HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) = 0;                              // 6
  virtual HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) = 0;        // 7
  virtual HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) = 0;        // 8
  virtual HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) = 0;  // 9
  virtual HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) = 0;   // 10
 protected:
  ~ICoreWebView2EnvironmentOptions() = default;
};

// Completion handlers, implemented by the host; each has one method, Invoke,
// at slot 3.
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : IUnknown {
  static constexpr GUID iid = guid("4e8a3389-c9d8-4bd2-b6b5-124fee6cc14d");
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Environment* result) = 0;

 protected:
  ~ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler() = default;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : IUnknown {
  static constexpr GUID iid = guid("6c4819f3-c9b7-4260-8127-c9f5bde7f68c");
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, ICoreWebView2Controller* result) = 0;

 protected:
  ~ICoreWebView2CreateCoreWebView2ControllerCompletedHandler() = default;
};

}  // namespace corvel::shell::win32::webview2

CORVEL_WV2_END_DECLARATIONS
