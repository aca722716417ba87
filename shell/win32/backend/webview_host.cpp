#include "win32/backend/webview_host.hpp"

#include <shlwapi.h>

#include <chrono>
#include <memory>
#include <cstdio>
#include <type_traits>
#include <utility>

#include "win32/backend/bridge_envelope.hpp"
#include "bridge/protocol.hpp"
#include "win32/backend/message_pump.hpp"
#include "win32/backend/web_message.hpp"
#include "win32/backend/wide_text.hpp"
#include "corvel/shell/access.hpp"
#include "corvel/shell/window_location.hpp"
#include "corvel/url.hpp"
#include "win32/webview2/handler.hpp"
#include "win32/webview2/windows_loader_system.hpp"

namespace corvel::shell::win32 {

using namespace webview2;

namespace {

// An IStream over a copy of `bytes`, for a response body.
ComPtr<IStream> memory_stream(std::string_view bytes) {
  return ComPtr<IStream>::adopt(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<UINT>(bytes.size())));
}

// Both parse, and their origins are the same tuple origin.
bool same_origin(std::string_view a, std::string_view b) {
  const auto first = Url::parse(a);
  const auto second = Url::parse(b);
  return first && second && first->is_same_origin(*second);
}

// State shared with the runtime's callbacks. Made with `new` rather than
// make_shared: make_shared's control block compares std::type_info, and GCC
// 12 at -Os leaves that comparison out of line in a file with several of
// them, which clashes with libstdc++'s own copy (see cmake/compiler.cmake).
template <class T, class... Args>
std::shared_ptr<T> shared_state(Args&&... args) {
  return std::shared_ptr<T>(new T(std::forward<Args>(args)...));
}

// Hands `outcome` to `done` the first time only: a request the runtime
// refused at once must not count as completed should an answer come after.
void finish(WebviewHost::Installed& done, std::expected<void, std::string> outcome) {
  if (auto once = std::exchange(done, nullptr)) once(std::move(outcome));
}

std::unexpected<std::string> script_not_installed(HRESULT result) {
  return std::unexpected("the document script could not be installed (" + hresult_text(result) + ")");
}

// COM identity: the same object answers the same IUnknown.
bool same_object(IUnknown* a, IUnknown* b) {
  if (!a || !b) return false;
  const auto first = ComPtr<IUnknown>::retain(a).query<IUnknown>();
  const auto second = ComPtr<IUnknown>::retain(b).query<IUnknown>();
  return first && first.get() == second.get();
}

}  // namespace

WebviewHost::WebviewHost(Passkey, const backend::WindowRequest& request, backend::WindowEvents& events,
                         MainWindow& window, RuntimeEnvironment environment, webview2::LoaderSettings loader_settings,
                         TaskWindow& tasks)
    : events_(events),
      window_(window),
      config_(request.config),
      start_url_(request.url),
      loader_settings_(std::move(loader_settings)),
      devtools_(request.devtools),
      runtime_(std::move(environment)),
      tasks_(tasks),
      popup_(request.opener != nullptr),
      liveness_(shared_state<Liveness>(Liveness{this})) {}

WebviewHost::~WebviewHost() {
  liveness_->host = nullptr;
  window_.set_content(nullptr);
  close_controller();
}

std::expected<std::unique_ptr<WebviewHost>, std::string> WebviewHost::create(
    const backend::WindowRequest& request, backend::WindowEvents& events, MainWindow& window,
    RuntimeEnvironment environment, webview2::LoaderSettings loader_settings, TaskWindow& tasks) {
  auto host = std::make_unique<WebviewHost>(Passkey{}, request, events, window, std::move(environment),
                                            std::move(loader_settings), tasks);
  // Shared with the handlers, which may still come after the wait was given up.
  const auto outcome = shared_state<std::optional<std::expected<void, std::string>>>();
  host->attach_controller([outcome](std::expected<void, std::string> result) { *outcome = std::move(result); });
  if (!pump_messages_until([&] { return outcome->has_value(); })) {
    return std::unexpected(std::string{"the event loop ended while the web view was set up"});
  }
  if (!**outcome) return std::unexpected((*outcome)->error());
  window.set_content(host.get());
  return host;
}

void WebviewHost::attach_controller(Ready ready, bool may_retry) {
  const std::weak_ptr<Liveness> weak = liveness_;
  auto shared_ready = shared_state<Ready>(std::move(ready));
  const HRESULT started = runtime_.environment->CreateCoreWebView2Controller(
      window_.handle(),
      make_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>([weak, shared_ready, may_retry](
                                                                                  HRESULT result,
                                                                                  ICoreWebView2Controller* controller) {
        const auto alive = weak.lock();
        if (!alive || !alive->host) return;
        WebviewHost& host = *alive->host;
        Ready& done = *shared_ready;
        if (host.closed_) {
          // The window went meanwhile: the new web view has no place.
          if (controller) controller->Close();
          done(std::unexpected(std::string{"the window was closed"}));
          return;
        }
        if (FAILED(result) || !controller) {
          // The runtime asks hosts to try again from a new environment (the
          // version it ran may have been updated away), except when the
          // options clash with a browser already running on the profile
          // or the window is gone.
          if (may_retry && result != HRESULT_FROM_WIN32(ERROR_INVALID_STATE) && result != E_ABORT) {
            host.retry_in_new_environment(std::move(done));
            return;
          }
          done(std::unexpected("the web view could not be created (" + hresult_text(result) + ")"));
          return;
        }
        host.controller_ = ComPtr<ICoreWebView2Controller>::retain(controller);
        if (FAILED(host.controller_->get_CoreWebView2(host.webview_.put())) || !host.webview_) {
          done(std::unexpected(std::string{"the web view's controller has no web view"}));
          return;
        }
        host.configure();
        host.subscribe();
        // The web view is ready once the runtime has confirmed the
        // script: without it a page would get no bridge and no token.
        host.install_document_script(
            [shared_ready](std::expected<void, std::string> installed) { (*shared_ready)(std::move(installed)); });
      }).get());
  if (FAILED(started)) {
    (*shared_ready)(std::unexpected("the web view could not be created (" + hresult_text(started) + ")"));
  }
}

void WebviewHost::retry_in_new_environment(Ready ready) {
  runtime_.environment.reset();
  const std::weak_ptr<Liveness> weak = liveness_;
  auto shared_ready = shared_state<Ready>(std::move(ready));
  begin_runtime_environment(loader_settings_, [weak, shared_ready](EnvironmentResult environment) {
    const auto alive = weak.lock();
    if (!alive || !alive->host) return;
    if (alive->host->closed_) {
      (*shared_ready)(std::unexpected(std::string{"the window was closed"}));
      return;
    }
    if (!environment) {
      (*shared_ready)(std::unexpected(environment.error().message));
      return;
    }
    alive->host->runtime_ = std::move(*environment);
    alive->host->attach_controller(std::move(*shared_ready), false);
  });
}

void WebviewHost::configure() {
  ComPtr<ICoreWebView2Settings> settings;
  if (SUCCEEDED(webview_->get_Settings(settings.put())) && settings) {
    settings->put_IsStatusBarEnabled(FALSE);
    settings->put_AreDevToolsEnabled(devtools_ ? TRUE : FALSE);
    settings->put_IsScriptEnabled(config_.javascript_disabled ? FALSE : TRUE);
    settings->put_IsWebMessageEnabled(TRUE);
    // Ctrl with the wheel or with +, - and 0 zooms the page only when the window allows it.
    settings->put_IsZoomControlEnabled(config_.zoom_hotkeys_enabled ? TRUE : FALSE);
    // The engine's own user agent, unless the window declares one.
    if (config_.user_agent) {
      const auto agent = to_wide(*config_.user_agent);
      if (const auto settings2 = settings.query<ICoreWebView2Settings2>(); settings2 && agent) {
        settings2->put_UserAgent(agent->c_str());
      }
    }
  }
  // A developer's default background (WEBVIEW2_DEFAULT_BACKGROUND_COLOR), the
  // colour before and between pages: the runtime may read the variable
  // itself; giving the same colour again changes nothing.
  if (const auto color = apply_overrides(loader_settings_, WindowsLoaderSystem{}).default_background_color) {
    if (const auto controller2 = controller_.query<ICoreWebView2Controller2>()) {
      const auto byte = [&](int shift) { return static_cast<BYTE>(*color >> shift); };
      controller2->put_DefaultBackgroundColor(webview2::Color{byte(24), byte(16), byte(8), byte(0)});
    }
  }
  RECT client{};
  GetClientRect(window_.handle(), &client);
  controller_->put_Bounds(client);
  // The window as it is now: it may have been minimized or restored while
  // there was no controller to tell (a browser process starting again).
  hidden_ = IsIconic(window_.handle()) != FALSE;
  controller_->put_IsVisible(hidden_ ? FALSE : TRUE);

  // The internal origin's requests come to the shell instead of the network.
  const std::wstring filter = to_wide(internal_origin(config_.use_https_scheme) + "/*").value_or(L"");
  webview_->AddWebResourceRequestedFilter(filter.c_str(), WebResourceContext::all);
}

template <class Handler, class Action>
void WebviewHost::listen(HRESULT (STDMETHODCALLTYPE ICoreWebView2::*add)(Handler*, EventRegistrationToken*),
                         Action action) {
  // The runtime may hold the handler past the host's life: it reaches the
  // host only while the host exists, and only for the host's own web view.
  const std::weak_ptr<Liveness> weak = liveness_;
  const auto handler = make_handler<Handler>([weak, action](ICoreWebView2* sender, auto* args) {
    const auto alive = weak.lock();
    if (!alive || !alive->host || !alive->host->is_ours(sender)) return;
    // Events whose arguments carry nothing may come without them.
    if constexpr (std::is_same_v<std::remove_pointer_t<decltype(args)>, IUnknown>) {
      action(*alive->host, args);
    } else if (args) {
      action(*alive->host, *args);
    }
  });
  EventRegistrationToken token{};
  (webview_.get()->*add)(handler.get(), &token);
}

void WebviewHost::subscribe() {
  listen(&ICoreWebView2::add_ContentLoading, [](WebviewHost& host, auto&) { host.on_content_loading(); });
  listen(&ICoreWebView2::add_NavigationCompleted, [](WebviewHost& host, auto&) { host.on_navigation_completed(); });
  listen(&ICoreWebView2::add_SourceChanged, [](WebviewHost& host, ICoreWebView2SourceChangedEventArgs& args) {
    BOOL new_document = TRUE;
    args.get_IsNewDocument(&new_document);
    host.on_source_changed(new_document != FALSE);
  });
  listen(&ICoreWebView2::add_WebMessageReceived,
         [](WebviewHost& host, ICoreWebView2WebMessageReceivedEventArgs& args) { host.on_web_message(args); });
  listen(&ICoreWebView2::add_ProcessFailed, [](WebviewHost& host, ICoreWebView2ProcessFailedEventArgs& args) {
    ProcessFailedKind kind = ProcessFailedKind::unknown_process_exited;
    args.get_ProcessFailedKind(&kind);
    host.on_process_failed(kind);
  });
  listen(&ICoreWebView2::add_WebResourceRequested,
         [](WebviewHost& host, ICoreWebView2WebResourceRequestedEventArgs& args) { host.on_resource_request(args); });
  listen(&ICoreWebView2::add_NavigationStarting,
         [](WebviewHost& host, ICoreWebView2NavigationStartingEventArgs& args) { host.on_navigation_starting(args); });
  listen(&ICoreWebView2::add_NewWindowRequested,
         [](WebviewHost& host, ICoreWebView2NewWindowRequestedEventArgs& args) { host.on_new_window_requested(args); });
  listen(
      &ICoreWebView2::add_PermissionRequested,
      [](WebviewHost& host, ICoreWebView2PermissionRequestedEventArgs& args) { host.on_permission_requested(args); });
  listen(&ICoreWebView2::add_ContainsFullScreenElementChanged,
         [](WebviewHost& host, IUnknown*) { host.on_full_screen_changed(); });
  listen(&ICoreWebView2::add_WindowCloseRequested,
         [](WebviewHost& host, IUnknown*) { host.on_window_close_requested(); });

  // Keys typed into the page go to the runtime's own windows, never through
  // the message loop: the menu bar's shortcuts are offered here.
  const std::weak_ptr<Liveness> weak = liveness_;
  const auto keys = make_handler<ICoreWebView2AcceleratorKeyPressedEventHandler>(
      [weak](ICoreWebView2Controller* sender, ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        const auto alive = weak.lock();
        if (alive && alive->host && args && same_object(sender, alive->host->controller_.get())) {
          alive->host->on_accelerator_key(*args);
        }
      });
  EventRegistrationToken token{};
  controller_->add_AcceleratorKeyPressed(keys.get(), &token);
}

bool WebviewHost::is_ours(ICoreWebView2* sender) const { return same_object(sender, webview_.get()); }

std::string WebviewHost::current_source() const {
  if (!webview_) return {};
  wchar_t* source = nullptr;
  if (FAILED(webview_->get_Source(&source))) return {};
  return take_runtime_string(source).value_or("");
}

void WebviewHost::install_document_script(Installed installed) {
  if (!webview_) {
    finish(installed, std::unexpected(std::string{"the web view is closed"}));
    return;
  }
  // One script for the web view's life, installed before its first
  // navigation and never replaced: whether a script added while a document
  // starts runs in that document or only in the next is the runtime's
  // choice, so nothing is added then. The runtime names each message's
  // sending document; the script's token only keeps out what did not come
  // through the bridge of a top-level document.
  const std::wstring script = to_wide(events_.web_view_script()).value_or(L"");
  auto shared_installed = shared_state<Installed>(std::move(installed));
  const HRESULT started = webview_->AddScriptToExecuteOnDocumentCreated(
      script.c_str(),
      make_handler<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>([shared_installed](HRESULT result,
                                                                                                        LPCWSTR) {
        finish(*shared_installed, FAILED(result) ? std::expected<void, std::string>(script_not_installed(result))
                                                 : std::expected<void, std::string>{});
      }).get());
  if (FAILED(started)) finish(*shared_installed, script_not_installed(started));
}

std::expected<void, std::string> WebviewHost::navigate(const std::string& url) {
  if (!webview_) return std::unexpected(std::string{"the web view is closed"});
  const auto wide = to_wide(url);
  if (!wide) return std::unexpected(std::string{"the URL is not valid UTF-8"});
  if (const HRESULT result = webview_->Navigate(wide->c_str()); FAILED(result)) {
    return std::unexpected("the web view refused to navigate (" + hresult_text(result) + ")");
  }
  return {};
}

void WebviewHost::on_content_loading() {
  // The document script stays as it is: it runs in this document and in
  // every later one, whenever the runtime picks it up.
  ++document_;
  reported_url_ = current_source();
  events_.content_loading(reported_url_);
}

void WebviewHost::on_navigation_completed() { events_.navigation_completed(current_source()); }

void WebviewHost::on_source_changed(bool new_document) {
  // A new document is reported by ContentLoading.
  if (new_document) return;
  reported_url_ = current_source();
  events_.url_changed(reported_url_);
}

void WebviewHost::on_web_message(ICoreWebView2WebMessageReceivedEventArgs& args) {
  // The sender first. Where the message comes from is what the runtime says
  // of its sender (the top-level document: a frame's messages never reach
  // this event), never what the message says. A sender outside the origin of
  // the document the core knows presents no token, and so speaks for no
  // page. The answer goes back only while that document is still the web
  // view's.
  wchar_t* raw_source = nullptr;
  args.get_Source(&raw_source);
  const auto source = take_runtime_string(raw_source);
  const bool from_the_document = source && same_origin(*source, reported_url_);

  const std::weak_ptr<Liveness> weak = liveness_;
  const std::uint64_t document = document_;
  const auto reply = [weak, document](std::string answer) {
    const auto alive = weak.lock();
    if (!alive || !alive->host || !alive->host->webview_ || alive->host->document_ != document) return;
    if (const auto text = to_wide(answer)) alive->host->webview_->PostWebMessageAsString(text->c_str());
  };

  wchar_t* raw_text = nullptr;
  if (SUCCEEDED(args.TryGetWebMessageAsString(&raw_text))) {
    if (!raw_text) return;
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw_text, &CoTaskMemFree);
    route_web_message({.text = std::wstring_view(raw_text), .json = {}, .from_the_document = from_the_document},
                      events_, reply);
    return;
  }
  wchar_t* raw_json = nullptr;
  args.get_WebMessageAsJson(&raw_json);
  if (const auto json = take_runtime_string(raw_json)) {
    route_web_message({.text = std::nullopt, .json = *json, .from_the_document = from_the_document}, events_, reply);
  }
}

void WebviewHost::on_process_failed(ProcessFailedKind kind) {
  switch (kind) {
    case ProcessFailedKind::render_process_exited:
    case ProcessFailedKind::render_process_unresponsive:
      // The page's renderer is gone or stuck: load the page again. The new
      // navigation brings its own page-load notifications. A page that
      // takes its renderer down each time is left blank after a few tries.
      if (!renderer_restarts_.allow_reload(std::chrono::steady_clock::now())) {
        std::fputs("the page's renderer keeps failing; not loading it again\n", stderr);
        break;
      }
      webview_->Reload();
      break;
    case ProcessFailedKind::browser_process_exited:
      // Every web view of the environment is gone with it.
      restart_browser();
      break;
    default:
      // Other helper processes come back by themselves.
      break;
  }
}

void WebviewHost::restart_browser() {
  if (restarting_ || closed_) return;
  restarting_ = true;
  close_controller();
  runtime_.environment.reset();
  const std::weak_ptr<Liveness> weak = liveness_;
  // Back to the page the web view showed, or where it started.
  const std::string url = Url::parse(reported_url_) ? reported_url_ : start_url_;
  const auto report = [](const std::string& message) {
    std::fprintf(stderr, "the web view could not be restored: %s\n", message.c_str());
  };
  begin_runtime_environment(loader_settings_, [weak, url, report](EnvironmentResult environment) {
    const auto alive = weak.lock();
    if (!alive || !alive->host) return;
    WebviewHost& host = *alive->host;
    if (host.closed_) return;  // the window went meanwhile
    if (!environment) {
      host.restarting_ = false;
      report(environment.error().message);
      return;
    }
    host.runtime_ = std::move(*environment);
    host.attach_controller([weak, url, report](std::expected<void, std::string> attached) {
      const auto still = weak.lock();
      if (!still || !still->host) return;
      still->host->restarting_ = false;
      if (!attached) {
        // A controller without the document script must show no page.
        still->host->close_controller();
        report(attached.error());
        return;
      }
      if (auto navigated = still->host->navigate(url); !navigated) report(navigated.error());
    });
  });
}

void WebviewHost::on_accelerator_key(ICoreWebView2AcceleratorKeyPressedEventArgs& args) {
  KeyEventKind kind = KeyEventKind::key_up;
  UINT key = 0;
  if (FAILED(args.get_KeyEventKind(&kind)) || FAILED(args.get_VirtualKey(&key))) return;
  // With Alt held the press is a system key; both count, releases do not.
  if (kind != KeyEventKind::key_down && kind != KeyEventKind::system_key_down) return;
  const auto held = [](int virtual_key) { return GetKeyState(virtual_key) < 0; };
  if (window_.press_menu_shortcut(static_cast<WORD>(key), held(VK_CONTROL), held(VK_MENU), held(VK_SHIFT))) {
    args.put_Handled(TRUE);  // neither the page nor the runtime sees it
  }
}

void WebviewHost::on_resource_request(ICoreWebView2WebResourceRequestedEventArgs& args) {
  ComPtr<ICoreWebView2WebResourceRequest> request;
  if (FAILED(args.get_Request(request.put())) || !request) return;
  wchar_t* raw_uri = nullptr;
  request->get_Uri(&raw_uri);
  const auto uri = take_runtime_string(raw_uri);
  if (!uri) return;
  const auto url = Url::parse(*uri);
  // Exactly the origin the filter names: not ours, the request goes on.
  if (!url || url->origin() != internal_origin(config_.use_https_scheme)) return;

  const auto answer = events_.internal_request(url->pathname());
  ComPtr<ICoreWebView2WebResourceResponse> response;
  if (answer) {
    const std::string_view bytes(reinterpret_cast<const char*>(answer->bytes.data()), answer->bytes.size());
    const std::wstring headers = to_wide("Content-Type: " + answer->mime_type).value_or(L"");
    runtime_.environment->CreateWebResourceResponse(memory_stream(bytes).get(), 200, L"OK", headers.c_str(),
                                                    response.put());
  } else {
    const std::wstring headers = L"Content-Type: text/plain; charset=utf-8";
    runtime_.environment->CreateWebResourceResponse(memory_stream(answer.error()).get(), 404, L"Not Found",
                                                    headers.c_str(), response.put());
  }
  if (response) args.put_Response(response.get());
}

std::expected<void, std::string> WebviewHost::evaluate_script(std::string script) {
  if (!webview_) return std::unexpected(std::string{"the web view is closed"});
  const auto wide = to_wide(script);
  if (!wide) return std::unexpected(std::string{"the script is not valid UTF-8"});
  // Nothing waits for the result; the handler only takes it.
  const HRESULT result = webview_->ExecuteScript(
      wide->c_str(), make_handler<ICoreWebView2ExecuteScriptCompletedHandler>([](HRESULT, LPCWSTR) {}).get());
  if (FAILED(result)) return std::unexpected("the web view refused the script (" + hresult_text(result) + ")");
  return {};
}

LogicalPosition WebviewHost::position() const { return {0, 0}; }

LogicalSize WebviewHost::size() const { return window_.inner_size(); }

void WebviewHost::toggle_devtools() {
  // The runtime opens its tools in a window of their own; there is no call to
  // close them again.
  if (devtools_ && webview_) webview_->OpenDevToolsWindow();
}

void WebviewHost::client_resized(RECT client, bool minimized) {
  if (!controller_) return;
  if (minimized != hidden_) {
    hidden_ = minimized;
    controller_->put_IsVisible(minimized ? FALSE : TRUE);
  }
  if (!minimized) controller_->put_Bounds(client);
}

void WebviewHost::window_moved() {
  if (controller_) controller_->NotifyParentWindowPositionChanged();
}

void WebviewHost::window_activated() {
  if (controller_) controller_->MoveFocus(MoveFocusReason::programmatic);
}

void WebviewHost::window_closing() {
  closed_ = true;
  close_controller();
}

void WebviewHost::close_controller() {
  // Close before the window goes: it shuts the web view down and drops every
  // handler the runtime holds.
  if (controller_) controller_->Close();
  webview_.reset();
  controller_.reset();
}

}  // namespace corvel::shell::win32
