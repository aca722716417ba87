/*
 * Declares the web view interface, its two settings levels and two script completion handlers as
 * structs whose virtual methods follow the runtime's slot order: 3 to 60 for the web view and 3 to
 * 22 across the settings levels. The web view and settings objects come from the runtime as
 * out-parameters, and the newer settings level is reached through query, which yields null when
 * the runtime lacks it. The two handler structs are implemented on the host side and passed to the
 * script methods. Reordering, adding or removing any declaration shifts every later slot, so calls
 * land on the wrong runtime method.
 */
#pragma once
// The web view itself, its settings, and the completion handlers of its
// script methods.

#include "win32/webview2/abi.hpp"

// Opens the diagnostic push that the END macro at the bottom pops, so the protected non-virtual
// destructors below raise no -Wnon-virtual-dtor warning.
CORVEL_WV2_BEGIN_DECLARATIONS

namespace corvel::shell::win32::webview2 {

struct ICoreWebView2 : IUnknown {
  // Compared with the requested IID in QueryInterface; query for this interface yields null unless
  // this GUID matches the runtime's.
  static constexpr GUID iid = guid("76eceacb-0462-4d94-ac83-423a6793775e");
  // The settings object comes back with a reference the caller already owns, so it belongs in
  // ComPtr::put or adopt, not retain, which would add a second reference that is never released.
  virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;  // 3
  // 4: URI of the top-level document; CoTaskMemFree.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;  // 5
  // Placeholder keeping Navigate at slot 5 and add_NavigationStarting at 7; without it every later
  // call would reach the slot one lower.
  CORVEL_WV2_UNUSED_SLOT(NavigateToString);                     // 6
  // Each add_ method fills token for a later remove_, but every remove_ slot here is a
  // placeholder, so a registered handler stays until the controller's Close releases it.
  virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;  // 7
  CORVEL_WV2_UNUSED_SLOT(remove_NavigationStarting);                                            // 8
  virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                                       EventRegistrationToken* token) = 0;  // 9
  CORVEL_WV2_UNUSED_SLOT(remove_ContentLoading);                                            // 10
  virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                                      EventRegistrationToken* token) = 0;  // 11
  CORVEL_WV2_UNUSED_SLOT(remove_SourceChanged);                                            // 12
  CORVEL_WV2_UNUSED_SLOT(add_HistoryChanged);                                              // 13
  CORVEL_WV2_UNUSED_SLOT(remove_HistoryChanged);                                           // 14
  virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                            EventRegistrationToken* token) = 0;  // 15
  CORVEL_WV2_UNUSED_SLOT(remove_NavigationCompleted);                                            // 16
  CORVEL_WV2_UNUSED_SLOT(add_FrameNavigationStarting);                                           // 17
  CORVEL_WV2_UNUSED_SLOT(remove_FrameNavigationStarting);                                        // 18
  CORVEL_WV2_UNUSED_SLOT(add_FrameNavigationCompleted);                                          // 19
  CORVEL_WV2_UNUSED_SLOT(remove_FrameNavigationCompleted);                                       // 20
  CORVEL_WV2_UNUSED_SLOT(add_ScriptDialogOpening);                                               // 21
  CORVEL_WV2_UNUSED_SLOT(remove_ScriptDialogOpening);                                            // 22
  virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                                            EventRegistrationToken* token) = 0;  // 23
  CORVEL_WV2_UNUSED_SLOT(remove_PermissionRequested);                                            // 24
  // Reports an exited or unresponsive browser, renderer or helper process, told apart by
  // ProcessFailedKind.
  virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                                      EventRegistrationToken* token) = 0;  // 25
  CORVEL_WV2_UNUSED_SLOT(remove_ProcessFailed);                                            // 26
  // 27: the script runs in every new document before the page's own scripts,
  // once the handler has been called.
  virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR java_script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
  // 28: `id` as handed to the completion handler of slot 27.
  virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
  // 29: runs in the current top-level document without waiting.
  virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR java_script,
                                                  ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
  // Placeholder between ExecuteScript (29) and Reload (31); without it a Reload call would reach
  // the runtime's slot 30 instead.
  CORVEL_WV2_UNUSED_SLOT(CapturePreview);                                                       // 30
  virtual HRESULT STDMETHODCALLTYPE Reload() = 0;                                               // 31
  // Sends a message to the page; this form takes JSON text, the next one a plain string.
  // put_IsWebMessageEnabled in the settings switches this channel and WebMessageReceived on or
  // off.
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR web_message_as_json) = 0;      // 32
  virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR web_message_as_string) = 0;  // 33
  // Messages the page posts to the host arrive through this handler's event args.
  virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;  // 34
  CORVEL_WV2_UNUSED_SLOT(remove_WebMessageReceived);                                            // 35
  CORVEL_WV2_UNUSED_SLOT(CallDevToolsProtocolMethod);                                           // 36
  CORVEL_WV2_UNUSED_SLOT(get_BrowserProcessId);                                                 // 37
  CORVEL_WV2_UNUSED_SLOT(get_CanGoBack);                                                        // 38
  CORVEL_WV2_UNUSED_SLOT(get_CanGoForward);                                                     // 39
  CORVEL_WV2_UNUSED_SLOT(GoBack);                                                               // 40
  CORVEL_WV2_UNUSED_SLOT(GoForward);                                                            // 41
  CORVEL_WV2_UNUSED_SLOT(GetDevToolsProtocolEventReceiver);                                     // 42
  CORVEL_WV2_UNUSED_SLOT(Stop);                                                                 // 43
  virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                           EventRegistrationToken* token) = 0;  // 44
  CORVEL_WV2_UNUSED_SLOT(remove_NewWindowRequested);                                            // 45
  CORVEL_WV2_UNUSED_SLOT(add_DocumentTitleChanged);                                             // 46
  CORVEL_WV2_UNUSED_SLOT(remove_DocumentTitleChanged);                                          // 47
  CORVEL_WV2_UNUSED_SLOT(get_DocumentTitle);                                                    // 48
  CORVEL_WV2_UNUSED_SLOT(AddHostObjectToScript);                                                // 49
  CORVEL_WV2_UNUSED_SLOT(RemoveHostObjectFromScript);                                           // 50
  // Opens the developer tools for this view; put_AreDevToolsEnabled(FALSE) in the settings turns
  // them off.
  virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;                                   // 51
  // Fires when an element enters or leaves fullscreen; the handler reads the new state through
  // slot 54.
  virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventRegistrationToken* token) = 0;  // 52
  CORVEL_WV2_UNUSED_SLOT(remove_ContainsFullScreenElementChanged);                                             // 53
  // 54: whether an element of the page is in fullscreen now.
  virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains_full_screen_element) = 0;
  // The handler sees only requests whose URI matches a filter added through slot 57; a reply can
  // be built with the environment's CreateWebResourceResponse.
  virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;  // 55
  CORVEL_WV2_UNUSED_SLOT(remove_WebResourceRequested);                                            // 56
  // 57: `uri` is a glob (`*`, `?`).
  virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri,
                                                                  const WebResourceContext resource_context) = 0;
  // With removal a placeholder, a filter once added stays for the life of the web view.
  CORVEL_WV2_UNUSED_SLOT(RemoveWebResourceRequestedFilter);  // 58
  // 59: the page called window.close().
  virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                             EventRegistrationToken* token) = 0;
  CORVEL_WV2_UNUSED_SLOT(remove_WindowCloseRequested);  // 60
 protected:
  // Protected so nobody can delete the object through this interface; its lifetime ends only
  // through Release.
  ~ICoreWebView2() = default;
};

// Every setting defaults to TRUE.
struct ICoreWebView2Settings : IUnknown {
  static constexpr GUID iid = guid("e562e4f0-d7fa-43ac-8d71-c05150499f00");
  // Slots come in get/put pairs; only the puts the host calls have real signatures, each taking a
  // BOOL by value.
  CORVEL_WV2_UNUSED_SLOT(get_IsScriptEnabled);                                   // 3
  virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) = 0;       // 4
  CORVEL_WV2_UNUSED_SLOT(get_IsWebMessageEnabled);                               // 5
  virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) = 0;   // 6
  CORVEL_WV2_UNUSED_SLOT(get_AreDefaultScriptDialogsEnabled);                    // 7
  CORVEL_WV2_UNUSED_SLOT(put_AreDefaultScriptDialogsEnabled);                    // 8
  CORVEL_WV2_UNUSED_SLOT(get_IsStatusBarEnabled);                                // 9
  virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) = 0;    // 10
  CORVEL_WV2_UNUSED_SLOT(get_AreDevToolsEnabled);                                // 11
  virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) = 0;    // 12
  CORVEL_WV2_UNUSED_SLOT(get_AreDefaultContextMenusEnabled);                     // 13
  CORVEL_WV2_UNUSED_SLOT(put_AreDefaultContextMenusEnabled);                     // 14
  CORVEL_WV2_UNUSED_SLOT(get_AreHostObjectsAllowed);                             // 15
  CORVEL_WV2_UNUSED_SLOT(put_AreHostObjectsAllowed);                             // 16
  CORVEL_WV2_UNUSED_SLOT(get_IsZoomControlEnabled);                              // 17
  virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;  // 18
  CORVEL_WV2_UNUSED_SLOT(get_IsBuiltInErrorPageEnabled);                         // 19
  // Last slot of this level (20); ICoreWebView2Settings2 derives from it, so its own slots
  // continue at 21.
  CORVEL_WV2_UNUSED_SLOT(put_IsBuiltInErrorPageEnabled);                         // 20
 protected:
  ~ICoreWebView2Settings() = default;
};

// Asked for only when a window declares a user agent of its own.
struct ICoreWebView2Settings2 : ICoreWebView2Settings {
  // query for this interface returns null on a runtime without this level, so the result must be
  // checked before put_UserAgent.
  static constexpr GUID iid = guid("ee9a0f68-f46c-4e32-ac23-ef8cac224d2a");
  CORVEL_WV2_UNUSED_SLOT(get_UserAgent);                               // 21
  virtual HRESULT STDMETHODCALLTYPE put_UserAgent(LPCWSTR value) = 0;  // 22
 protected:
  ~ICoreWebView2Settings2() = default;
};

// Implemented by the host and passed to slot 27; the runtime calls Invoke once the registration
// completes, with error_code telling whether it succeeded.
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler : IUnknown {
  static constexpr GUID iid = guid("b99369f3-9b11-47b5-bc6f-8e7895fcea17");
  // `id` names the added script.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR id) = 0;

 protected:
  ~ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler() = default;
};

// Passed to ExecuteScript; Invoke gets error_code and the result as JSON, so a script ending in
// 1+1 yields the text 2, and one ending in the string a yields it quoted.
struct ICoreWebView2ExecuteScriptCompletedHandler : IUnknown {
  static constexpr GUID iid = guid("49511172-cc67-4bca-9923-137112f4c4cc");
  // `result_as_json` is the script's result as JSON text.
  virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT error_code, LPCWSTR result_as_json) = 0;

 protected:
  ~ICoreWebView2ExecuteScriptCompletedHandler() = default;
};

}  // namespace corvel::shell::win32::webview2

// Pops the diagnostic state pushed at the top; declarations outside this pair would get the
// warning back.
CORVEL_WV2_END_DECLARATIONS
