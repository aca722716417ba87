/*
 * Implements fake WebView2 COM objects (environment, controller, web view, settings and one
 * argument object per event) that log the host's calls through the call log and raise events when
 * their public raisers are called. FakeEnvironment makes a FakeController, which owns a
 * FakeWebView; the first Navigate on a view starts the scenario, which also decides the HRESULTs
 * of controller creation and document scripts. Completion handlers are never invoked inside the
 * call that received them: they go to run_later or, in the late script order, wait in a held list
 * until a document commits or a message arrives.
 */
#include "fake_objects.hpp"

#include <cstring>
#include <optional>
#include <utility>

#include "scenario.hpp"
#include "task_queue.hpp"

namespace corvel::fake_webview2 {
namespace {

// ---- argument objects of the events ----

class ContentLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs> {
 public:
  FAKE_UNUSED(get_IsErrorPage)
  FAKE_UNUSED(get_NavigationId)
};

// Carries only whether the change began a new document; change_source supplies the flag.
class SourceChangedArgs final : public ComObject<ICoreWebView2SourceChangedEventArgs> {
 public:
  explicit SourceChangedArgs(bool new_document) : new_document_(new_document) {}
  HRESULT STDMETHODCALLTYPE get_IsNewDocument(BOOL* value) override {
    *value = new_document_;
    return S_OK;
  }

 private:
  bool new_document_;
};

// Holds no values: complete_navigation logs the success flag itself as an event.
class NavigationCompletedArgs final : public ComObject<ICoreWebView2NavigationCompletedEventArgs> {
 public:
  FAKE_UNUSED(get_IsSuccess)
  FAKE_UNUSED(get_WebErrorStatus)
  FAKE_UNUSED(get_NavigationId)
};

// Each string getter returns a fresh CoTaskMemAlloc copy through hand_out, so the host frees every
// string it receives.
class WebMessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs> {
 public:
  // `text` is set when the page posted a string.
  WebMessageArgs(std::wstring source, std::wstring json, std::optional<std::wstring> text)
      : source_(std::move(source)), json_(std::move(json)), text_(std::move(text)) {}
  HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* value) override { return hand_out(source_, value); }
  HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* value) override { return hand_out(json_, value); }
  // A non-string message gives a null out-parameter and E_INVALIDARG, so the host can tell a
  // posted string from other JSON: posting "hi" returns hi here, while posting {} fails.
  HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* value) override {
    if (!text_) {
      *value = nullptr;
      return E_INVALIDARG;
    }
    return hand_out(*text_, value);
  }

 private:
  std::wstring source_;
  std::wstring json_;
  std::optional<std::wstring> text_;
};

class ProcessFailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
 public:
  explicit ProcessFailedArgs(ProcessFailedKind kind) : kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_ProcessFailedKind(ProcessFailedKind* value) override {
    *value = kind_;
    return S_OK;
  }

 private:
  ProcessFailedKind kind_;
};

// Only the URI can be read; get_Request makes a new request for every call.
class WebResourceRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
 public:
  explicit WebResourceRequest(std::wstring uri) : uri_(std::move(uri)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return hand_out(uri_, value); }
  FAKE_UNUSED(put_Uri)
  FAKE_UNUSED(get_Method)
  FAKE_UNUSED(put_Method)
  FAKE_UNUSED(get_Content)
  FAKE_UNUSED(put_Content)
  FAKE_UNUSED(get_Headers)

 private:
  std::wstring uri_;
};

// Keeps the JSON description that CreateWebResourceResponse built, so put_Response can log exactly
// what the host answered.
class WebResourceResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
 public:
  explicit WebResourceResponse(Json description) : description_(std::move(description)) {}
  const Json& description() const { return description_; }
  FAKE_UNUSED(get_Content)
  FAKE_UNUSED(put_Content)
  FAKE_UNUSED(get_Headers)
  FAKE_UNUSED(get_StatusCode)
  FAKE_UNUSED(put_StatusCode)
  FAKE_UNUSED(get_ReasonPhrase)
  FAKE_UNUSED(put_ReasonPhrase)

 private:
  Json description_;
};

// put_Handled records the host's answer, and press_key reads it back after all handlers have run;
// any nonzero BOOL counts as handled.
class AcceleratorKeyArgs final : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
 public:
  AcceleratorKeyArgs(KeyEventKind kind, UINT virtual_key) : kind_(kind), virtual_key_(virtual_key) {}
  HRESULT STDMETHODCALLTYPE get_KeyEventKind(KeyEventKind* kind) override {
    *kind = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* virtual_key) override {
    *virtual_key = virtual_key_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    handled_ = handled != FALSE;
    return S_OK;
  }
  FAKE_UNUSED(get_KeyEventLParam)
  FAKE_UNUSED(get_PhysicalKeyStatus)
  FAKE_UNUSED(get_Handled)

  bool handled() const { return handled_; }

 private:
  KeyEventKind kind_;
  UINT virtual_key_;
  // Stays false when no handler answers, so an unanswered key reports false.
  bool handled_ = false;
};

class WebResourceRequestedArgs final : public ComObject<ICoreWebView2WebResourceRequestedEventArgs> {
 public:
  explicit WebResourceRequestedArgs(std::wstring uri) : uri_(std::move(uri)) {}
  // detach hands the caller the new request's reference, so the host owns it.
  HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override {
    *request = make_com<WebResourceRequest>(uri_).detach();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override {
    // Only our environment makes responses.
    Json fields = response ? static_cast<WebResourceResponse*>(response)->description() : Json(nullptr);
    // Logs the URI with the response description (JSON null when the response is null), so a test
    // can pair each answer with its request.
    log_call("WebResourceRequestedEventArgs.put_Response", {{"uri", to_utf8(uri_)}, {"response", fields}});
    return S_OK;
  }
  FAKE_UNUSED(get_Response)
  FAKE_UNUSED(GetDeferral)
  FAKE_UNUSED(get_ResourceContext)

 private:
  std::wstring uri_;
};

// Logs Complete under the name of the event it belongs to.
class Deferral final : public ComObject<ICoreWebView2Deferral> {
 public:
  // event names the arguments type whose GetDeferral made it, so a deferral from
  // NewWindowRequestedArgs logs "NewWindowRequestedArgs.Deferral.Complete".
  explicit Deferral(std::string event) : event_(std::move(event)) {}
  HRESULT STDMETHODCALLTYPE Complete() override {
    log_call(event_ + ".Deferral.Complete");
    return S_OK;
  }

 private:
  std::string event_;
};

// Built from a scenario step by start_navigation; put_Cancel is logged and nothing else is done
// with the answer.
class NavigationStartingArgs final : public ComObject<ICoreWebView2NavigationStartingEventArgs> {
 public:
  NavigationStartingArgs(std::wstring uri, bool user_initiated, bool redirected)
      : uri_(std::move(uri)), user_initiated_(user_initiated), redirected_(redirected) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return hand_out(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    *value = user_initiated_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override {
    *value = redirected_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Cancel(BOOL cancel) override {
    log_call("NavigationStartingArgs.put_Cancel", {{"value", cancel != FALSE}});
    return S_OK;
  }
  FAKE_UNUSED(get_RequestHeaders)
  FAKE_UNUSED(get_Cancel)
  FAKE_UNUSED(get_NavigationId)

 private:
  std::wstring uri_;
  bool user_initiated_;
  bool redirected_;
};

// {"left", "top", "width", "height"} as window.open's features had them;
// a pair that is missing was not asked for.
class WindowFeatures final : public ComObject<ICoreWebView2WindowFeatures> {
 public:
  explicit WindowFeatures(Json features) : features_(std::move(features)) {}
  // Position and size each need both of their keys: "left" without "top" gives HasPosition false.
  HRESULT STDMETHODCALLTYPE get_HasPosition(BOOL* value) override {
    *value = features_.contains("left") && features_.contains("top");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_HasSize(BOOL* value) override {
    *value = features_.contains("width") && features_.contains("height");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Left(UINT32* value) override { return number("left", value); }
  HRESULT STDMETHODCALLTYPE get_Top(UINT32* value) override { return number("top", value); }
  HRESULT STDMETHODCALLTYPE get_Height(UINT32* value) override { return number("height", value); }
  HRESULT STDMETHODCALLTYPE get_Width(UINT32* value) override { return number("width", value); }
  FAKE_UNUSED(get_ShouldDisplayMenuBar)
  FAKE_UNUSED(get_ShouldDisplayStatus)
  FAKE_UNUSED(get_ShouldDisplayToolbar)
  FAKE_UNUSED(get_ShouldDisplayScrollBars)

 private:
  // A missing key reads as 0 with S_OK, so get_Left on {"top": 5} gives 0.
  HRESULT number(const char* name, UINT32* value) {
    *value = features_.value(name, 0u);
    return S_OK;
  }
  Json features_;
};

class NewWindowRequestedArgs final : public ComObject<ICoreWebView2NewWindowRequestedEventArgs> {
 public:
  NewWindowRequestedArgs(std::wstring uri, bool user_initiated, Json features)
      : uri_(std::move(uri)), user_initiated_(user_initiated), features_(std::move(features)) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return hand_out(uri_, value); }
  // Logs the new view's number, or null when the host passes none, and turns that view into a
  // popup already navigated to the requested URI, so its own first Navigate does not start the
  // scenario again.
  HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* new_window) override {
    // Only our environment makes web views.
    auto* webview = static_cast<FakeWebView*>(new_window);
    log_call("NewWindowRequestedArgs.put_NewWindow", {{"web_view", webview ? Json(webview->number()) : Json()}});
    if (webview) webview->open_as_popup(uri_);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override {
    log_call("NewWindowRequestedArgs.put_Handled", {{"value", handled != FALSE}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override {
    *value = user_initiated_;
    return S_OK;
  }
  // Both the request for a deferral and its later Complete are logged, so a test can check that
  // the host completes what it took.
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    log_call("NewWindowRequestedArgs.GetDeferral");
    *deferral = make_com<Deferral>("NewWindowRequestedArgs").detach();
    return S_OK;
  }
  // Each call makes a new WindowFeatures from a copy of the step's features.
  HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) override {
    *value = make_com<WindowFeatures>(features_).detach();
    return S_OK;
  }
  FAKE_UNUSED(get_NewWindow)
  FAKE_UNUSED(get_Handled)

 private:
  std::wstring uri_;
  bool user_initiated_;
  Json features_;
};

// The host's decision is logged as the integer value of the state next to the URI.
class PermissionRequestedArgs final : public ComObject<ICoreWebView2PermissionRequestedEventArgs> {
 public:
  PermissionRequestedArgs(std::wstring uri, PermissionKind kind) : uri_(std::move(uri)), kind_(kind) {}
  HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* value) override { return hand_out(uri_, value); }
  HRESULT STDMETHODCALLTYPE get_PermissionKind(PermissionKind* value) override {
    *value = kind_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_State(PermissionState state) override {
    log_call("PermissionRequestedArgs.put_State", {{"uri", to_utf8(uri_)}, {"state", static_cast<int>(state)}});
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override {
    log_call("PermissionRequestedArgs.GetDeferral");
    *deferral = make_com<Deferral>("PermissionRequestedArgs").detach();
    return S_OK;
  }
  FAKE_UNUSED(get_IsUserInitiated)
  FAKE_UNUSED(get_State)

 private:
  std::wstring uri_;
  PermissionKind kind_;
};

// Rewinds before reading, so content the host wrote and left positioned at its end is still
// captured; reads 4096-byte chunks until Read fails or returns 0 bytes. A null stream gives an
// empty string.
std::string read_stream(IStream* stream) {
  std::string bytes;
  if (!stream) return bytes;
  LARGE_INTEGER start{};
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  char buffer[4096];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) bytes.append(buffer, read);
  return bytes;
}

// The page token in the host's document script: its settings object holds
// "token":"<32 hexadecimal digits>".
std::string token_in(const std::string& script) {
  // Takes the text between the first marker and the next quote: 'x{"token":"ab12"}' gives ab12;
  // with no marker or no closing quote the result is empty.
  const std::string marker = "\"token\":\"";
  const auto at = script.find(marker);
  if (at == std::string::npos) return {};
  const auto start = at + marker.size();
  const auto end = script.find('"', start);
  return end == std::string::npos ? std::string() : script.substr(start, end - start);
}

// '*' matches any run of characters; nothing else is special.
bool glob_matches(std::wstring_view pattern, std::wstring_view text) {
  // An empty pattern matches only empty text, which makes every match cover the whole URI.
  if (pattern.empty()) return text.empty();
  // '*' tries each split from matching nothing to matching the rest: "a*c" against "abc" leaves
  // "*c" with "bc", which fails with skip 0 and succeeds with skip 1.
  if (pattern.front() == L'*') {
    for (std::size_t skip = 0; skip <= text.size(); ++skip) {
      if (glob_matches(pattern.substr(1), text.substr(skip))) return true;
    }
    return false;
  }
  // '?' matches any one character; any other pattern character must equal the text's.
  return !text.empty() && (pattern.front() == L'?' || pattern.front() == text.front()) &&
         glob_matches(pattern.substr(1), text.substr(1));
}

// Logs the event name before any handler runs, so an event with no handlers still appears; the
// handlers' HRESULTs are ignored.
template <class Handlers, class... Args>
void raise(const char* name, const Handlers& handlers, Args... args) {
  log_event(name);
  // The host may add handlers while one runs: call the ones there are now.
  const auto now = handlers;
  for (const auto& handler : now) handler->Invoke(args...);
}

}  // namespace

// Logs the method name and answers E_NOTIMPL, so a call the fake does not model shows up in the
// log instead of passing silently.
HRESULT unexpected_call(const char* method) {
  log_call("unexpected", {{"method", method}});
  return E_NOTIMPL;
}

// Copies text with its terminator into CoTaskMemAlloc memory, which the caller frees with
// CoTaskMemFree: "ab" takes (2 + 1) * sizeof(wchar_t) bytes, 6 on Windows.
HRESULT hand_out(const std::wstring& text, LPWSTR* value) {
  if (!value) return E_POINTER;
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  *value = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (!*value) return E_OUTOFMEMORY;
  std::memcpy(*value, text.c_str(), bytes);
  return S_OK;
}

// ---- settings ----

HRESULT FakeSettings::put_IsScriptEnabled(BOOL enabled) {
  // Each of these setters only logs its value as a JSON boolean; no setting changes how the fake
  // behaves.
  log_call("Settings.put_IsScriptEnabled", {{"value", enabled != FALSE}});
  return S_OK;
}
HRESULT FakeSettings::put_IsWebMessageEnabled(BOOL enabled) {
  log_call("Settings.put_IsWebMessageEnabled", {{"value", enabled != FALSE}});
  return S_OK;
}
HRESULT FakeSettings::put_IsStatusBarEnabled(BOOL enabled) {
  log_call("Settings.put_IsStatusBarEnabled", {{"value", enabled != FALSE}});
  return S_OK;
}
HRESULT FakeSettings::put_AreDevToolsEnabled(BOOL enabled) {
  log_call("Settings.put_AreDevToolsEnabled", {{"value", enabled != FALSE}});
  return S_OK;
}
HRESULT FakeSettings::put_IsZoomControlEnabled(BOOL enabled) {
  log_call("Settings.put_IsZoomControlEnabled", {{"value", enabled != FALSE}});
  return S_OK;
}

// ---- web view ----

FakeWebView::FakeWebView(ComPtr<ICoreWebView2Environment> environment)
    : environment_(std::move(environment)), settings_(make_com<FakeSettings>()) {
  // One counter shared by every FakeWebView in the process numbers views in order of creation from
  // 0; put_NewWindow logs the number to identify a popup.
  static int made = 0;
  number_ = made++;
}

HRESULT FakeWebView::get_Settings(ICoreWebView2Settings** settings) {
  log_call("WebView.get_Settings");
  *settings = ComPtr<ICoreWebView2Settings>(settings_).detach();
  return S_OK;
}

HRESULT FakeWebView::get_Source(LPWSTR* uri) { return hand_out(source_, uri); }

HRESULT FakeWebView::Navigate(LPCWSTR uri) {
  // The wall-clock time (Unix epoch, milliseconds) for the start-up benchmark.
  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  // FILETIME counts 100-nanosecond ticks since 1601; subtracting the tick count at the Unix epoch
  // and dividing by 10000 gives milliseconds since 1970.
  const auto ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const double unix_ms = static_cast<double>(ticks - 116444736000000000ULL) / 10000.0;
  log_call("WebView.Navigate", {{"uri", text_or_null(uri)}, {"unix_ms", unix_ms}});
  // Only the first Navigate on a view starts the scenario; later ones, and any on a view made by
  // open_as_popup, are only logged.
  if (!navigated_) {
    navigated_ = true;
    scenario().start();
  }
  return S_OK;
}

// Keeps a reference to each handler; tokens come from one counter per view shared by all of its
// events, so no two subscriptions on a view get the same value.
template <class Handler>
HRESULT FakeWebView::subscribe(const char* method, std::vector<ComPtr<Handler>>& handlers, Handler* handler,
                               EventRegistrationToken* token) {
  log_call(std::string("WebView.") + method);
  handlers.push_back(ComPtr<Handler>::retain(handler));
  *token = EventRegistrationToken{next_token_++};
  return S_OK;
}

HRESULT FakeWebView::add_ContentLoading(ICoreWebView2ContentLoadingEventHandler* handler,
                                        EventRegistrationToken* token) {
  return subscribe("add_ContentLoading", content_loading_, handler, token);
}
HRESULT FakeWebView::add_SourceChanged(ICoreWebView2SourceChangedEventHandler* handler, EventRegistrationToken* token) {
  return subscribe("add_SourceChanged", source_changed_, handler, token);
}
HRESULT FakeWebView::add_NavigationCompleted(ICoreWebView2NavigationCompletedEventHandler* handler,
                                             EventRegistrationToken* token) {
  return subscribe("add_NavigationCompleted", navigation_completed_, handler, token);
}
HRESULT FakeWebView::add_ProcessFailed(ICoreWebView2ProcessFailedEventHandler* handler, EventRegistrationToken* token) {
  return subscribe("add_ProcessFailed", process_failed_, handler, token);
}
HRESULT FakeWebView::add_WebMessageReceived(ICoreWebView2WebMessageReceivedEventHandler* handler,
                                            EventRegistrationToken* token) {
  return subscribe("add_WebMessageReceived", web_message_, handler, token);
}
HRESULT FakeWebView::add_NewWindowRequested(ICoreWebView2NewWindowRequestedEventHandler* handler,
                                            EventRegistrationToken* token) {
  return subscribe("add_NewWindowRequested", new_window_, handler, token);
}
HRESULT FakeWebView::add_WebResourceRequested(ICoreWebView2WebResourceRequestedEventHandler* handler,
                                              EventRegistrationToken* token) {
  return subscribe("add_WebResourceRequested", web_resource_requested_, handler, token);
}

// Names the script "script-" plus a per-view counter and asks the scenario for this call's return
// and completion HRESULTs, logging both with the script text and any page token in it.
HRESULT FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR java_script, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
  const std::wstring id = L"script-" + std::to_wstring(next_script_++);
  const std::string text = java_script ? to_utf8(java_script) : std::string();
  const auto outcome = scenario().next_document_script();
  log_call("WebView.AddScriptToExecuteOnDocumentCreated", {{"id", to_utf8(id)},
                                                           {"script", text},
                                                           {"token", token_in(text)},
                                                           {"returned", outcome.returned},
                                                           {"completed", outcome.completed}});
  // Refused at once: the handler is never called.
  if (FAILED(outcome.returned)) return outcome.returned;
  // A failed completion names no script, and none runs.
  if (SUCCEEDED(outcome.completed)) scripts_[id] = text;
  // Records ids added during a ContentLoading raise, even when their completion fails, so the late
  // order can leave them out of the document being created.
  if (loading_content_) added_while_loading_.insert(id);
  if (handler) {
    // The handler is retained so it survives until the completion runs; a failed completion is
    // invoked with a null id.
    auto complete =
        [handler = ComPtr<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::retain(handler), id,
         completed = outcome.completed] { handler->Invoke(completed, SUCCEEDED(completed) ? id.c_str() : nullptr); };
    // In the late order, a completion requested during ContentLoading waits in held_completions_
    // until release_completions; otherwise it is queued at once.
    if (loading_content_ && scenario().document_script_order() == Scenario::ScriptOrder::late) {
      held_completions_.emplace_back(std::move(complete));
    } else {
      run_later(std::move(complete));
    }
  }
  return S_OK;
}

// A null id is only logged, and erasing an id that is not present does nothing.
HRESULT FakeWebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
  log_call("WebView.RemoveScriptToExecuteOnDocumentCreated", {{"id", text_or_null(id)}});
  if (id) scripts_.erase(id);
  return S_OK;
}

// The script never runs; a given handler later receives S_OK and the JSON result "null".
HRESULT FakeWebView::ExecuteScript(LPCWSTR java_script, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
  log_call("WebView.ExecuteScript", {{"script", text_or_null(java_script)}, {"handler", handler != nullptr}});
  if (handler) {
    run_later([handler = ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>::retain(handler)] {
      handler->Invoke(S_OK, L"null");
    });
  }
  return S_OK;
}

HRESULT FakeWebView::Reload() {
  log_call("WebView.Reload");
  return S_OK;
}

// Messages to the page are only logged and go nowhere else.
HRESULT FakeWebView::PostWebMessageAsJson(LPCWSTR web_message_as_json) {
  log_call("WebView.PostWebMessageAsJson", {{"message", text_or_null(web_message_as_json)}});
  return S_OK;
}

HRESULT FakeWebView::PostWebMessageAsString(LPCWSTR web_message_as_string) {
  log_call("WebView.PostWebMessageAsString", {{"message", text_or_null(web_message_as_string)}});
  return S_OK;
}

// Only the URI pattern is kept for matching; the context is logged but request_resource ignores
// it.
HRESULT FakeWebView::AddWebResourceRequestedFilter(const LPCWSTR uri, const WebResourceContext resource_context) {
  log_call("WebView.AddWebResourceRequestedFilter",
           {{"uri", text_or_null(uri)}, {"context", static_cast<int>(resource_context)}});
  if (uri) filters_.emplace_back(uri);
  return S_OK;
}

HRESULT FakeWebView::OpenDevToolsWindow() {
  log_call("WebView.OpenDevToolsWindow");
  return S_OK;
}

// With no filters registered, no URI matches.
bool FakeWebView::filter_matches(const std::wstring& uri) const {
  for (const auto& filter : filters_) {
    if (glob_matches(filter, uri)) return true;
  }
  return false;
}

// The last token found in iteration order wins; ids in skipped are left out, and an empty result
// means no remaining script carries a token.
std::string FakeWebView::token_of_scripts(const std::set<std::wstring>& skipped) const {
  std::string found;
  for (const auto& [id, text] : scripts_) {
    if (skipped.contains(id)) continue;
    if (auto token = token_in(text); !token.empty()) found = token;
  }
  return found;
}

// exchange takes the whole held list and leaves it empty, so each held completion is queued once
// however often this is called.
void FakeWebView::release_completions() {
  for (auto& complete : std::exchange(held_completions_, {})) run_later(std::move(complete));
}

void FakeWebView::commit_document(const std::wstring& source) {
  // Adds held back for the document before complete now at the latest.
  release_completions();
  source_ = source;
  // The new document runs the document scripts in force when it is created;
  // the host's carries the page token. Which moment that is, relative to
  // ContentLoading, is the scenario's order.
  const auto order = scenario().document_script_order();
  // The first reading counts only scripts present before ContentLoading. "current" reads again
  // after the handlers, so scripts they added count; "late" reads again but skips those ids, so
  // they reach only the next document; any other order keeps the first reading.
  document_token_ = token_of_scripts();
  // True only while ContentLoading is raised; AddScriptToExecuteOnDocumentCreated reads it to
  // record ids and hold completions.
  loading_content_ = true;
  added_while_loading_.clear();
  raise("ContentLoading", content_loading_, this, make_com<ContentLoadingArgs>().get());
  loading_content_ = false;
  if (order == Scenario::ScriptOrder::current) document_token_ = token_of_scripts();
  if (order == Scenario::ScriptOrder::late) document_token_ = token_of_scripts(added_while_loading_);
  // Records which token the new document would see; empty when no counted script carries one.
  log_event("document_created", {{"token", document_token_}});
}

// source_ is updated before the raise, so a handler calling get_Source already sees the new URI.
void FakeWebView::change_source(const std::wstring& source, bool new_document) {
  source_ = source;
  raise("SourceChanged", source_changed_, this, make_com<SourceChangedArgs>(new_document).get());
}

// The success flag is only logged as an event; the arguments the host receives carry no value for
// it.
void FakeWebView::complete_navigation(bool success) {
  log_event("NavigationCompletedArgs", {{"success", success}});
  raise("NavigationCompleted", navigation_completed_, this, make_com<NavigationCompletedArgs>().get());
}

void FakeWebView::receive_message(const std::wstring& source, const Json& posted) {
  // What chrome.webview.postMessage(posted) turns into.
  std::optional<std::wstring> text;
  // Only a JSON string also sets the text; the JSON form is always posted.dump(), so posting "hi"
  // gives text hi and JSON "\"hi\"".
  if (posted.is_string()) text = to_wide(posted.get<std::string>());
  const auto args = make_com<WebMessageArgs>(source, to_wide(posted.dump()), std::move(text));
  raise("WebMessageReceived", web_message_, this, args.get());
  // The document's first scripts have run by now.
  release_completions();
}

void FakeWebView::fail_process(ProcessFailedKind kind) {
  raise("ProcessFailed", process_failed_, this, make_com<ProcessFailedArgs>(kind).get());
}

// A URI that no filter matches never reaches the host; the log records it as unfiltered so a test
// can see what was held back.
void FakeWebView::request_resource(const std::wstring& uri) {
  if (!filter_matches(uri)) {
    log_event("WebResourceRequested.unfiltered", {{"uri", to_utf8(uri)}});
    return;
  }
  raise("WebResourceRequested", web_resource_requested_, this, make_com<WebResourceRequestedArgs>(uri).get());
}

HRESULT FakeWebView::add_NavigationStarting(ICoreWebView2NavigationStartingEventHandler* handler,
                                            EventRegistrationToken* token) {
  return subscribe("add_NavigationStarting", navigation_starting_, handler, token);
}
HRESULT FakeWebView::add_PermissionRequested(ICoreWebView2PermissionRequestedEventHandler* handler,
                                             EventRegistrationToken* token) {
  return subscribe("add_PermissionRequested", permission_requested_, handler, token);
}
HRESULT FakeWebView::add_ContainsFullScreenElementChanged(
    ICoreWebView2ContainsFullScreenElementChangedEventHandler* handler, EventRegistrationToken* token) {
  return subscribe("add_ContainsFullScreenElementChanged", full_screen_changed_, handler, token);
}
HRESULT FakeWebView::get_ContainsFullScreenElement(BOOL* contains_full_screen_element) {
  *contains_full_screen_element = full_screen_;
  return S_OK;
}
HRESULT FakeWebView::add_WindowCloseRequested(ICoreWebView2WindowCloseRequestedEventHandler* handler,
                                              EventRegistrationToken* token) {
  return subscribe("add_WindowCloseRequested", window_close_requested_, handler, token);
}

// Missing step keys default to an empty URI and false flags; request_new_window also defaults its
// features to an empty object.
void FakeWebView::start_navigation(const Json& step) {
  const auto args = make_com<NavigationStartingArgs>(
      to_wide(step.value("uri", "")), step.value("user_initiated", false), step.value("redirected", false));
  raise("NavigationStarting", navigation_starting_, this, args.get());
}

void FakeWebView::request_new_window(const Json& step) {
  const auto args = make_com<NewWindowRequestedArgs>(
      to_wide(step.value("uri", "")), step.value("user_initiated", false), step.value("features", Json::object()));
  raise("NewWindowRequested", new_window_, this, args.get());
}

// A missing "kind" becomes 0 cast to PermissionKind.
void FakeWebView::request_permission(const Json& step) {
  const auto args = make_com<PermissionRequestedArgs>(to_wide(step.value("uri", "")),
                                                      static_cast<PermissionKind>(step.value("kind", 0)));
  raise("PermissionRequested", permission_requested_, this, args.get());
}

// The flag is stored before the raise so get_ContainsFullScreenElement inside a handler reads the
// new value; the args pointer is null.
void FakeWebView::change_full_screen(bool full_screen) {
  full_screen_ = full_screen;
  raise("ContainsFullScreenElementChanged", full_screen_changed_, this, static_cast<IUnknown*>(nullptr));
}

void FakeWebView::request_close() {
  raise("WindowCloseRequested", window_close_requested_, this, static_cast<IUnknown*>(nullptr));
}

// Raises no event; marking the view navigated means its first Navigate will not start the
// scenario.
void FakeWebView::open_as_popup(const std::wstring& source) {
  source_ = source;
  navigated_ = true;
}

// ---- controller ----

FakeController::FakeController(HWND parent, ComPtr<ICoreWebView2Environment> environment)
    : parent_(parent), webview_(make_com<FakeWebView>(std::move(environment))) {}

// Answers ICoreWebView2Controller itself with an added reference and passes every other interface
// to ComObject.
HRESULT FakeController::QueryInterface(REFIID requested, void** object) {
  if (object && same_guid(requested, ICoreWebView2Controller::iid)) {
    *object = static_cast<ICoreWebView2Controller*>(this);
    AddRef();
    return S_OK;
  }
  return ComObject::QueryInterface(requested, object);
}

HRESULT FakeController::put_DefaultBackgroundColor(Color value) {
  // Each channel of Color is logged as a separate number.
  log_call("Controller.put_DefaultBackgroundColor", {{"a", value.a}, {"r", value.r}, {"g", value.g}, {"b", value.b}});
  return S_OK;
}

HRESULT FakeController::put_IsVisible(BOOL is_visible) {
  log_call("Controller.put_IsVisible", {{"value", is_visible != FALSE}});
  return S_OK;
}

HRESULT FakeController::put_Bounds(RECT bounds) {
  log_call("Controller.put_Bounds",
           {{"left", bounds.left}, {"top", bounds.top}, {"right", bounds.right}, {"bottom", bounds.bottom}});
  return S_OK;
}

HRESULT FakeController::MoveFocus(MoveFocusReason reason) {
  log_call("Controller.MoveFocus", {{"reason", static_cast<int>(reason)}});
  return S_OK;
}

HRESULT FakeController::NotifyParentWindowPositionChanged() {
  log_call("Controller.NotifyParentWindowPositionChanged");
  return S_OK;
}

// Drops every accelerator handler and detaches from the scenario that attach registered it with;
// the web view and its handlers are kept.
HRESULT FakeController::Close() {
  log_call("Controller.Close");
  closed_ = true;
  accelerator_key_.clear();  // Close lets go of every handler
  scenario().detach(this);
  return S_OK;
}

HRESULT FakeController::get_CoreWebView2(ICoreWebView2** core_webview) {
  log_call("Controller.get_CoreWebView2");
  *core_webview = ComPtr<ICoreWebView2>(webview_).detach();
  return S_OK;
}

// The token is the handler count after the push, so tokens start at 1 and repeat once Close has
// cleared the list.
HRESULT FakeController::add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* handler,
                                                  EventRegistrationToken* token) {
  log_call("Controller.add_AcceleratorKeyPressed");
  accelerator_key_.push_back(ComPtr<ICoreWebView2AcceleratorKeyPressedEventHandler>::retain(handler));
  *token = EventRegistrationToken{static_cast<std::int64_t>(accelerator_key_.size())};
  return S_OK;
}

// Returns the last answer any handler gave through put_Handled, so a later FALSE overrides an
// earlier TRUE; with no answer it is false.
bool FakeController::press_key(KeyEventKind kind, UINT virtual_key) {
  const auto args = make_com<AcceleratorKeyArgs>(kind, virtual_key);
  raise("AcceleratorKeyPressed", accelerator_key_, static_cast<ICoreWebView2Controller*>(this), args.get());
  return args->handled();
}

// ---- environment ----

HRESULT FakeEnvironment::CreateCoreWebView2Controller(
    HWND parent, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
  // Logs what the host passed as parent: whether it is a window and its class name.
  wchar_t class_name[256] = L"";
  GetClassNameW(parent, class_name, 256);
  log_call("Environment.CreateCoreWebView2Controller",
           {{"parent_is_window", IsWindow(parent) != FALSE}, {"parent_class", to_utf8(class_name)}});
  // The scenario decides the outcome: a failed HRESULT makes no controller, and the handler later
  // gets that HRESULT with a null controller, while this call returns S_OK either way.
  const HRESULT result = scenario().controller_result();
  auto controller = SUCCEEDED(result) ? make_com<FakeController>(parent, ComPtr<ICoreWebView2Environment>::retain(this))
                                      : ComPtr<FakeController>();
  // Attaching before the completion is queued means the scenario has the controller by the time
  // the host receives it.
  if (controller) scenario().attach(controller);
  run_later([handler = ComPtr<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::retain(handler), controller,
             result] { handler->Invoke(result, controller.get()); });
  return S_OK;
}

HRESULT FakeEnvironment::CreateWebResourceResponse(IStream* content, int status_code, LPCWSTR reason_phrase,
                                                   LPCWSTR headers, ICoreWebView2WebResourceResponse** response) {
  // The response is described rather than built: status, reason, headers and the full stream
  // content go into JSON, which is logged here and again by put_Response.
  Json description = {{"status", status_code},
                      {"reason", text_or_null(reason_phrase)},
                      {"headers", text_or_null(headers)},
                      {"content", read_stream(content)}};
  log_call("Environment.CreateWebResourceResponse", description);
  *response = make_com<WebResourceResponse>(std::move(description)).detach();
  return S_OK;
}

}  // namespace corvel::fake_webview2
