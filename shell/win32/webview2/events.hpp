#pragma once
// Events of the web view: the handler interfaces the host implements (one
// method, Invoke, at slot 3; `sender` and `args` are only borrowed for the
// call) and the argument objects the runtime passes to them.

#include "win32/webview2/abi.hpp"

CORVEL_WV2_BEGIN_DECLARATIONS

namespace corvel::shell::win32::webview2 {

// ---- argument objects (implemented by the runtime) ----

struct ICoreWebView2ContentLoadingEventArgs : IUnknown {
  static constexpr GUID iid = guid("0c8a1275-9b6b-4901-87ad-70df25bafa6e");
  CORVEL_WV2_UNUSED_SLOT(get_IsErrorPage);   // 3
  CORVEL_WV2_UNUSED_SLOT(get_NavigationId);  // 4
 protected:
  ~ICoreWebView2ContentLoadingEventArgs() = default;
};

struct ICoreWebView2SourceChangedEventArgs : IUnknown {
  static constexpr GUID iid = guid("31e0e545-1dba-4266-8914-f63848a1f7d7");
  // 3: FALSE when the URL changed within the same document (history API,
  // fragment).
  virtual HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* is_new_document) = 0;

 protected:
  ~ICoreWebView2SourceChangedEventArgs() = default;
};

struct ICoreWebView2NavigationCompletedEventArgs : IUnknown {
  static constexpr GUID iid = guid("30d68b7d-20d9-4752-a9ca-ec8448fbb5c1");
  CORVEL_WV2_UNUSED_SLOT(get_IsSuccess);       // 3
  CORVEL_WV2_UNUSED_SLOT(get_WebErrorStatus);  // 4
  CORVEL_WV2_UNUSED_SLOT(get_NavigationId);    // 5
 protected:
  ~ICoreWebView2NavigationCompletedEventArgs() = default;
};

struct ICoreWebView2WebMessageReceivedEventArgs : IUnknown {
  static constexpr GUID iid = guid("0f99a40c-e962-4207-9e92-e3d542eff849");
  // 3: URI of the document that posted the message, as the runtime knows it.
  virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) = 0;
  // 4: the posted value as JSON text.
  virtual HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* message_as_json) = 0;
  // 5: fails with E_INVALIDARG when the page posted something else than a
  // string.
  virtual HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* message) = 0;

 protected:
  ~ICoreWebView2WebMessageReceivedEventArgs() = default;
};

struct ICoreWebView2ProcessFailedEventArgs : IUnknown {
  static constexpr GUID iid = guid("8155a9a4-1474-4a86-8cae-151b0fa6b8ca");
  virtual HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* kind) = 0;  // 3
 protected:
  ~ICoreWebView2ProcessFailedEventArgs() = default;
};

struct ICoreWebView2WebResourceRequest : IUnknown {
  static constexpr GUID iid = guid("97055cd4-512c-4264-8b5f-e3f446cea6a5");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;  // 3
  CORVEL_WV2_UNUSED_SLOT(put_Uri);                             // 4
  CORVEL_WV2_UNUSED_SLOT(get_Method);                          // 5
  CORVEL_WV2_UNUSED_SLOT(put_Method);                          // 6
  CORVEL_WV2_UNUSED_SLOT(get_Content);                         // 7
  CORVEL_WV2_UNUSED_SLOT(put_Content);                         // 8
  CORVEL_WV2_UNUSED_SLOT(get_Headers);                         // 9
 protected:
  ~ICoreWebView2WebResourceRequest() = default;
};

// Made by ICoreWebView2Environment::CreateWebResourceResponse; the host only
// passes it on.
struct ICoreWebView2WebResourceResponse : IUnknown {
  static constexpr GUID iid = guid("aafcc94f-fa27-48fd-97df-830ef75aaec9");
  CORVEL_WV2_UNUSED_SLOT(get_Content);       // 3
  CORVEL_WV2_UNUSED_SLOT(put_Content);       // 4
  CORVEL_WV2_UNUSED_SLOT(get_Headers);       // 5
  CORVEL_WV2_UNUSED_SLOT(get_StatusCode);    // 6
  CORVEL_WV2_UNUSED_SLOT(put_StatusCode);    // 7
  CORVEL_WV2_UNUSED_SLOT(get_ReasonPhrase);  // 8
  CORVEL_WV2_UNUSED_SLOT(put_ReasonPhrase);  // 9
 protected:
  ~ICoreWebView2WebResourceResponse() = default;
};

struct ICoreWebView2WebResourceRequestedEventArgs : IUnknown {
  static constexpr GUID iid = guid("453e667f-12c7-49d4-be6d-ddbe7956f57a");
  virtual HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) = 0;    // 3
  CORVEL_WV2_UNUSED_SLOT(get_Response);                                                            // 4
  virtual HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) = 0;  // 5
  CORVEL_WV2_UNUSED_SLOT(GetDeferral);                                                             // 6
  CORVEL_WV2_UNUSED_SLOT(get_ResourceContext);                                                     // 7
 protected:
  ~ICoreWebView2WebResourceRequestedEventArgs() = default;
};

// Finishes an event the host answers later: the runtime waits for Complete.
struct ICoreWebView2Deferral : IUnknown {
  static constexpr GUID iid = guid("c10e7f7b-b585-46f0-a623-8befbf3e4ee0");
  virtual HRESULT STDMETHODCALLTYPE Complete() = 0;  // 3
 protected:
  ~ICoreWebView2Deferral() = default;
};

// What window.open's features string asked for, in CSS pixels; a value is
// meaningful only when HasPosition or HasSize says so.
struct ICoreWebView2WindowFeatures : IUnknown {
  static constexpr GUID iid = guid("5eaf559f-b46e-4397-8860-e422f287ff1e");
  virtual HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) = 0;  // 3
  virtual HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) = 0;      // 4
  virtual HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) = 0;       // 5
  virtual HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) = 0;        // 6
  virtual HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) = 0;     // 7
  virtual HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) = 0;      // 8
  CORVEL_WV2_UNUSED_SLOT(get_ShouldDisplayMenuBar);                    // 9
  CORVEL_WV2_UNUSED_SLOT(get_ShouldDisplayStatus);                     // 10
  CORVEL_WV2_UNUSED_SLOT(get_ShouldDisplayToolbar);                    // 11
  CORVEL_WV2_UNUSED_SLOT(get_ShouldDisplayScrollBars);                 // 12
 protected:
  ~ICoreWebView2WindowFeatures() = default;
};

struct ICoreWebView2NewWindowRequestedEventArgs : IUnknown {
  static constexpr GUID iid = guid("34acb11c-fc37-4418-9132-f9c21d1eafb9");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;  // 3
  // 4: the host's web view for the new window; the runtime loads the target
  // in it and relates it to the opener.
  virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* new_window) = 0;
  CORVEL_WV2_UNUSED_SLOT(get_NewWindow);  // 5
  // 6: TRUE without a new window means no window opens at all.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
  CORVEL_WV2_UNUSED_SLOT(get_Handled);  // 7
  // 8: TRUE for a link the user opened, FALSE for a script's window.open.
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* is_user_initiated) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;            // 9
  virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;  // 10
 protected:
  ~ICoreWebView2NewWindowRequestedEventArgs() = default;
};

struct ICoreWebView2NavigationStartingEventArgs : IUnknown {
  static constexpr GUID iid = guid("5b495469-e119-438a-9b18-7604f25f2e49");
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;                          // 3
  virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* is_user_initiated) = 0;  // 4
  virtual HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* is_redirected) = 0;         // 5
  CORVEL_WV2_UNUSED_SLOT(get_RequestHeaders);                                          // 6
  CORVEL_WV2_UNUSED_SLOT(get_Cancel);                                                  // 7
  // 8: TRUE stops the navigation before anything of the target loads.
  virtual HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) = 0;
  CORVEL_WV2_UNUSED_SLOT(get_NavigationId);  // 9
 protected:
  ~ICoreWebView2NavigationStartingEventArgs() = default;
};

struct ICoreWebView2PermissionRequestedEventArgs : IUnknown {
  static constexpr GUID iid = guid("973ae2ef-ff18-4894-8fb2-3c758f046810");
  // 3: the URL of the document that asks, a frame's own where a frame asks.
  virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
  virtual HRESULT STDMETHODCALLTYPE get_PermissionKind(PermissionKind* kind) = 0;       // 4
  CORVEL_WV2_UNUSED_SLOT(get_IsUserInitiated);                                          // 5
  CORVEL_WV2_UNUSED_SLOT(get_State);                                                    // 6
  virtual HRESULT STDMETHODCALLTYPE put_State(PermissionState state) = 0;               // 7
  virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;  // 8
 protected:
  ~ICoreWebView2PermissionRequestedEventArgs() = default;
};

struct ICoreWebView2AcceleratorKeyPressedEventArgs : IUnknown {
  static constexpr GUID iid = guid("9f760f8a-fb79-42be-9990-7b56900fa9c7");
  virtual HRESULT STDMETHODCALLTYPE get_KeyEventKind(KeyEventKind* kind) = 0;  // 3
  // 4: the Win32 virtual-key code; the modifiers are read with GetKeyState.
  virtual HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* virtual_key) = 0;
  CORVEL_WV2_UNUSED_SLOT(get_KeyEventLParam);     // 5
  CORVEL_WV2_UNUSED_SLOT(get_PhysicalKeyStatus);  // 6
  CORVEL_WV2_UNUSED_SLOT(get_Handled);            // 7
  // 8: TRUE keeps the key from the page and from the runtime's own handling.
  virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;

 protected:
  ~ICoreWebView2AcceleratorKeyPressedEventArgs() = default;
};

// ---- handlers (implemented by the host) ----

struct ICoreWebView2ContentLoadingEventHandler : IUnknown {
  static constexpr GUID iid = guid("364471e7-f2be-4910-bdba-d72077d51c4b");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs* args) = 0;

 protected:
  ~ICoreWebView2ContentLoadingEventHandler() = default;
};

struct ICoreWebView2SourceChangedEventHandler : IUnknown {
  static constexpr GUID iid = guid("3c067f9f-5388-4772-8b48-79f7ef1ab37c");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2SourceChangedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2SourceChangedEventHandler() = default;
};

struct ICoreWebView2NavigationCompletedEventHandler : IUnknown {
  static constexpr GUID iid = guid("d33a35bf-1c49-4f98-93ab-006e0533fe1c");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2NavigationCompletedEventHandler() = default;
};

struct ICoreWebView2WebMessageReceivedEventHandler : IUnknown {
  static constexpr GUID iid = guid("57213f19-00e6-49fa-8e07-898ea01ecbd2");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebMessageReceivedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2WebMessageReceivedEventHandler() = default;
};

struct ICoreWebView2ProcessFailedEventHandler : IUnknown {
  static constexpr GUID iid = guid("79e0aea4-990b-42d9-aa1d-0fcc2e5bc7f1");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2ProcessFailedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2ProcessFailedEventHandler() = default;
};

struct ICoreWebView2WebResourceRequestedEventHandler : IUnknown {
  static constexpr GUID iid = guid("ab00b74c-15f1-4646-80e8-e76341d25d71");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2WebResourceRequestedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2WebResourceRequestedEventHandler() = default;
};

struct ICoreWebView2NewWindowRequestedEventHandler : IUnknown {
  static constexpr GUID iid = guid("d4c185fe-c81c-4989-97af-2d3fa7ab5651");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NewWindowRequestedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2NewWindowRequestedEventHandler() = default;
};

struct ICoreWebView2NavigationStartingEventHandler : IUnknown {
  static constexpr GUID iid = guid("9adbe429-f36d-432b-9ddc-f8881fbd76e3");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2NavigationStartingEventArgs* args) = 0;

 protected:
  ~ICoreWebView2NavigationStartingEventHandler() = default;
};

struct ICoreWebView2PermissionRequestedEventHandler : IUnknown {
  static constexpr GUID iid = guid("15e1c6a3-c72a-4df3-91d7-d097fbec6bfd");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, ICoreWebView2PermissionRequestedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2PermissionRequestedEventHandler() = default;
};

// `args` carries nothing: the state is the sender's (slot 54).
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler : IUnknown {
  static constexpr GUID iid = guid("e45d98b1-afef-45be-8baf-6c7728867f73");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;

 protected:
  ~ICoreWebView2ContainsFullScreenElementChangedEventHandler() = default;
};

// `args` carries nothing.
struct ICoreWebView2WindowCloseRequestedEventHandler : IUnknown {
  static constexpr GUID iid = guid("5c19e9e0-092f-486b-affa-ca8231913039");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender, IUnknown* args) = 0;

 protected:
  ~ICoreWebView2WindowCloseRequestedEventHandler() = default;
};

// The controller's event, so its sender is the controller.
struct ICoreWebView2AcceleratorKeyPressedEventHandler : IUnknown {
  static constexpr GUID iid = guid("b29c7e28-fa79-41a8-8e44-65811c76dcb2");
  virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2Controller* sender,
                                           ICoreWebView2AcceleratorKeyPressedEventArgs* args) = 0;

 protected:
  ~ICoreWebView2AcceleratorKeyPressedEventHandler() = default;
};

}  // namespace corvel::shell::win32::webview2

CORVEL_WV2_END_DECLARATIONS
