/*
 * Declares the COM classes the host talks to in place of the browser runtime. FakeEnvironment
 * makes controllers, each FakeController holds one FakeWebView, and that web view hands out a
 * FakeSettings. Every interface slot is either declared for a real body or generated by
 * FAKE_UNUSED, which routes it to unexpected_call. The web view keeps the host's event handlers in
 * one vector per event. The scenario drives the page through the web view's plain public methods,
 * which raise those events and read back what the host answered. The installed scripts, resource
 * filters and held completions are state those methods share.
 */
#pragma once
// The stand-in runtime's objects: environment, controller, web view and
// settings, implemented just far enough for the host to drive them, plus the
// argument objects of the events the scenario raises. Every call the host
// makes is written to the call log.

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "call_log.hpp"
#include "win32/webview2/com_object.hpp"
#include "win32/webview2/webview2.hpp"

// A slot the host is not expected to call: it is logged as unexpected.
#define FAKE_UNUSED(method) \
  HRESULT STDMETHODCALLTYPE unused_##method() override { return unexpected_call(#method); }

namespace corvel::fake_webview2 {

using namespace corvel::shell::win32::webview2;

// Shared by every FAKE_UNUSED slot, which passes its method name as a string literal and returns
// whatever HRESULT this gives back.
HRESULT unexpected_call(const char* method);

// A CoTaskMemAlloc copy for the host to free.
HRESULT hand_out(const std::wstring& text, LPWSTR* value);

// Only the five setters the host uses have bodies; every getter and the remaining setters go to
// unexpected_call through FAKE_UNUSED.
class FakeSettings final : public ComObject<ICoreWebView2Settings> {
 public:
  HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL enabled) override;
  HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) override;
  // FAKE_UNUSED(x) defines a parameterless override named unused_x, so each of these lines fills
  // one slot the host is not meant to reach.
  FAKE_UNUSED(get_IsScriptEnabled)
  FAKE_UNUSED(get_IsWebMessageEnabled)
  FAKE_UNUSED(get_AreDefaultScriptDialogsEnabled)
  FAKE_UNUSED(put_AreDefaultScriptDialogsEnabled)
  FAKE_UNUSED(get_IsStatusBarEnabled)
  FAKE_UNUSED(get_AreDevToolsEnabled)
  FAKE_UNUSED(get_AreDefaultContextMenusEnabled)
  FAKE_UNUSED(put_AreDefaultContextMenusEnabled)
  FAKE_UNUSED(get_AreHostObjectsAllowed)
  FAKE_UNUSED(put_AreHostObjectsAllowed)
  FAKE_UNUSED(get_IsZoomControlEnabled)
  FAKE_UNUSED(get_IsBuiltInErrorPageEnabled)
  FAKE_UNUSED(put_IsBuiltInErrorPageEnabled)
};

// The COM methods are what the host calls, and the plain methods further down are what the
// scenario calls to act as the page. The two sides meet in the handler vectors, scripts_, filters_
// and the document token.
class FakeWebView final : public ComObject<ICoreWebView2> {
 public:
  explicit FakeWebView(ComPtr<ICoreWebView2Environment> environment);

  HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
  HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
  HRESULT STDMETHODCALLTYPE add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                               EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler,
                                              EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
      LPCWSTR java_script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
  HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR java_script,
                                          ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
  HRESULT STDMETHODCALLTYPE Reload() override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR web_message_as_json) override;
  HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR web_message_as_string) override;
  HRESULT STDMETHODCALLTYPE add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  // Both parameters are const by value, which is top-level const and so leaves the signature the
  // interface declares unchanged.
  HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(const LPCWSTR uri,
                                                          const WebResourceContext resource_context) override;
  HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
  HRESULT STDMETHODCALLTYPE add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                                   EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                                    EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
      ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventRegistrationToken* token) override;
  HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(BOOL* contains_full_screen_element) override;
  HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                                     EventRegistrationToken* token) override;
  FAKE_UNUSED(NavigateToString)
  FAKE_UNUSED(remove_NavigationStarting)
  FAKE_UNUSED(remove_ContentLoading)
  FAKE_UNUSED(remove_SourceChanged)
  FAKE_UNUSED(add_HistoryChanged)
  FAKE_UNUSED(remove_HistoryChanged)
  FAKE_UNUSED(remove_NavigationCompleted)
  FAKE_UNUSED(add_FrameNavigationStarting)
  FAKE_UNUSED(remove_FrameNavigationStarting)
  FAKE_UNUSED(add_FrameNavigationCompleted)
  FAKE_UNUSED(remove_FrameNavigationCompleted)
  FAKE_UNUSED(add_ScriptDialogOpening)
  FAKE_UNUSED(remove_ScriptDialogOpening)
  FAKE_UNUSED(remove_PermissionRequested)
  FAKE_UNUSED(remove_ProcessFailed)
  FAKE_UNUSED(CapturePreview)
  FAKE_UNUSED(remove_WebMessageReceived)
  FAKE_UNUSED(CallDevToolsProtocolMethod)
  FAKE_UNUSED(get_BrowserProcessId)
  FAKE_UNUSED(get_CanGoBack)
  FAKE_UNUSED(get_CanGoForward)
  FAKE_UNUSED(GoBack)
  FAKE_UNUSED(GoForward)
  FAKE_UNUSED(GetDevToolsProtocolEventReceiver)
  FAKE_UNUSED(Stop)
  FAKE_UNUSED(remove_NewWindowRequested)
  FAKE_UNUSED(add_DocumentTitleChanged)
  FAKE_UNUSED(remove_DocumentTitleChanged)
  FAKE_UNUSED(get_DocumentTitle)
  FAKE_UNUSED(AddHostObjectToScript)
  FAKE_UNUSED(RemoveHostObjectFromScript)
  FAKE_UNUSED(remove_ContainsFullScreenElementChanged)
  FAKE_UNUSED(remove_WebResourceRequested)
  FAKE_UNUSED(RemoveWebResourceRequestedFilter)
  FAKE_UNUSED(remove_WindowCloseRequested)

  // What the scenario does to the page.
  void commit_document(const std::wstring& source);  // raises ContentLoading
  void change_source(const std::wstring& source, bool new_document);
  void complete_navigation(bool success);
  // A message the current document posted: `posted` as the page passed it.
  void receive_message(const std::wstring& source, const Json& posted);
  void fail_process(ProcessFailedKind kind);
  void request_resource(const std::wstring& uri);
  // What a page asks beyond its document; each logs the host's answers.
  void start_navigation(const Json& step);
  void request_new_window(const Json& step);
  void request_permission(const Json& step);
  void change_full_screen(bool full_screen);
  void request_close();
  // The runtime loads a popup's page in this web view (put_NewWindow).
  void open_as_popup(const std::wstring& source);

  // The web views in the order the host's controllers were made, from 0.
  int number() const { return number_; }

  // The page token the current document got from the host's document script.
  const std::string& document_token() const { return document_token_; }
  bool navigated() const { return navigated_; }

 private:
  // Templated on the handler type so one body fits every handler vector below; it takes the method
  // name, the event's vector, the host's handler and the token to fill in.
  template <class Handler>
  HRESULT subscribe(const char* method, std::vector<ComPtr<Handler>>& handlers, Handler* handler,
                    EventRegistrationToken* token);
  // Whether a resource uri is covered by one of the entries in filters_.
  bool filter_matches(const std::wstring& uri) const;
  // The page token of the host's script among `scripts_`, leaving out `skipped`.
  std::string token_of_scripts(const std::set<std::wstring>& skipped = {}) const;
  // Hands the held completions of adds to the host.
  void release_completions();

  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Settings> settings_;
  // The current page address; a new web view starts at about:blank, before any navigation.
  std::wstring source_ = L"about:blank";
  bool navigated_ = false;
  // Counter for registration tokens, 64-bit like the token's value field, starting at 1.
  std::int64_t next_token_ = 1;
  // Each vector holds a reference to every handler it contains. No remove_ slot for these events
  // has a body (all are FAKE_UNUSED), so no COM call takes a handler out.
  std::vector<ComPtr<ICoreWebView2ContentLoadingEventHandler>> content_loading_;
  std::vector<ComPtr<ICoreWebView2SourceChangedEventHandler>> source_changed_;
  std::vector<ComPtr<ICoreWebView2NavigationCompletedEventHandler>> navigation_completed_;
  std::vector<ComPtr<ICoreWebView2ProcessFailedEventHandler>> process_failed_;
  std::vector<ComPtr<ICoreWebView2WebMessageReceivedEventHandler>> web_message_;
  std::vector<ComPtr<ICoreWebView2WebResourceRequestedEventHandler>> web_resource_requested_;
  std::vector<ComPtr<ICoreWebView2NewWindowRequestedEventHandler>> new_window_;
  std::vector<ComPtr<ICoreWebView2NavigationStartingEventHandler>> navigation_starting_;
  std::vector<ComPtr<ICoreWebView2PermissionRequestedEventHandler>> permission_requested_;
  std::vector<ComPtr<ICoreWebView2ContainsFullScreenElementChangedEventHandler>> full_screen_changed_;
  std::vector<ComPtr<ICoreWebView2WindowCloseRequestedEventHandler>> window_close_requested_;
  // Starts false, as for a page with no full-screen element.
  bool full_screen_ = false;
  int number_ = 0;
  // A std::map keyed by id, so any walk over it, such as token_of_scripts, sees the scripts in id
  // order, compared as strings.
  std::map<std::wstring, std::string> scripts_;  // id -> text, as installed now
  int next_script_ = 1;
  std::vector<std::wstring> filters_;
  std::string document_token_;
  // While ContentLoading is raised: the scripts the host adds meanwhile.
  bool loading_content_ = false;
  // Same type as the skipped parameter of token_of_scripts, so it can be passed there to leave
  // these scripts out.
  std::set<std::wstring> added_while_loading_;
  // Completions that arrive only after the new document's first message.
  std::vector<std::function<void()>> held_completions_;
};

// Holds the parent window it was made for, one web view, and the host's AcceleratorKeyPressed
// handlers, which press_key offers keys to.
class FakeController final : public ComObject<ICoreWebView2Controller2> {
 public:
  FakeController(HWND parent, ComPtr<ICoreWebView2Environment> environment);

  // The base interface too, as the runtime's controller does.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID requested, void** object) override;
  // The one Controller2 property the host sets; its getter is FAKE_UNUSED.
  HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(Color value) override;
  FAKE_UNUSED(get_DefaultBackgroundColor)

  HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL is_visible) override;
  HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
  HRESULT STDMETHODCALLTYPE MoveFocus(MoveFocusReason reason) override;
  HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
  HRESULT STDMETHODCALLTYPE Close() override;
  HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** core_webview) override;
  HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                      EventRegistrationToken* token) override;
  FAKE_UNUSED(get_IsVisible)
  FAKE_UNUSED(get_Bounds)
  FAKE_UNUSED(get_ZoomFactor)
  FAKE_UNUSED(put_ZoomFactor)
  FAKE_UNUSED(add_ZoomFactorChanged)
  FAKE_UNUSED(remove_ZoomFactorChanged)
  FAKE_UNUSED(SetBoundsAndZoomFactor)
  FAKE_UNUSED(add_MoveFocusRequested)
  FAKE_UNUSED(remove_MoveFocusRequested)
  FAKE_UNUSED(add_GotFocus)
  FAKE_UNUSED(remove_GotFocus)
  FAKE_UNUSED(add_LostFocus)
  FAKE_UNUSED(remove_LostFocus)
  FAKE_UNUSED(remove_AcceleratorKeyPressed)
  FAKE_UNUSED(get_ParentWindow)
  FAKE_UNUSED(put_ParentWindow)

  HWND parent() const { return parent_; }
  // A reference into webview_, valid while the controller still holds it.
  FakeWebView& webview() { return *webview_.get(); }
  // A key the page would get, offered to the host first; true when the host
  // took it (Handled).
  bool press_key(KeyEventKind kind, UINT virtual_key);

 private:
  HWND parent_;
  // remove_AcceleratorKeyPressed is FAKE_UNUSED, so no COM call takes a handler out of this
  // vector.
  std::vector<ComPtr<ICoreWebView2AcceleratorKeyPressedEventHandler>> accelerator_key_;
  ComPtr<FakeWebView> webview_;
  bool closed_ = false;
};

// Holds no fields of its own. Besides the two methods below, only the browser version string and
// its change event are slots here, and those are FAKE_UNUSED.
class FakeEnvironment final : public ComObject<ICoreWebView2Environment> {
 public:
  HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
      HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
  // The host makes resource responses here when answering WebResourceRequested, as the WebView2
  // API has it.
  HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                                                      LPCWSTR headers,
                                                      ICoreWebView2WebResourceResponse** response) override;
  FAKE_UNUSED(get_BrowserVersionString)
  FAKE_UNUSED(add_NewBrowserVersionAvailable)
  FAKE_UNUSED(remove_NewBrowserVersionAvailable)
};

}  // namespace corvel::fake_webview2
