#include "gtk/webkit_webview.hpp"

#include <cstdio>
#include <memory>

#include <malloc.h>

#include "bridge/document_script.hpp"
#include "gtk/fullscreen.hpp"
#include "gtk/keys.hpp"
#include "gtk/navigation.hpp"
#include "gtk/script_dialogs.hpp"

namespace corvel::shell::gtk {

namespace {

constexpr const char* events_key = "corvel-window-events";

struct ScriptReplyUnref {
  void operator()(WebKitScriptMessageReply* reply) const { webkit_script_message_reply_unref(reply); }
};
using ScriptReplyRef = std::unique_ptr<WebKitScriptMessageReply, ScriptReplyUnref>;

// The text of a message; "" when it is not a string.
std::string message_text(JSCValue* message) {
  if (message == nullptr || !jsc_value_is_string(message)) {
    return {};
  }
  const GCharPtr text(jsc_value_to_string(message));
  return to_string(text.get());
}

// The page token, a line feed, the request (relay.js); a message
// without a line feed presents no token.
std::pair<std::string_view, std::string_view> split_message(std::string_view text) {
  const auto line_feed = text.find('\n');
  if (line_feed == std::string_view::npos) {
    return {{}, text};
  }
  return {text.substr(0, line_feed), text.substr(line_feed + 1)};
}

// A page can send bridge messages of many megabytes at will. Each one that is
// freed raises glibc's dynamic mmap threshold, after which buffers that large
// come from the heap and stay with the process. A fixed threshold keeps them
// in mappings of their own, which go back to the system when freed. Made
// here, after the engine's web context exists, not when the backend opens:
// set any earlier, the threshold does not hold (the flood test's memory check
// fails).
void return_large_buffers_when_freed() {
  constexpr int large_buffer_bytes = 256 * 1024;
  mallopt(M_MMAP_THRESHOLD, large_buffer_bytes);
}

GObjectRef<WebKitSettings> make_settings(const backend::WindowRequest& request) {
  const WindowConfig& config = request.config;
  auto settings = GObjectRef<WebKitSettings>::adopt(webkit_settings_new());
  webkit_settings_set_enable_javascript(settings.get(), !config.javascript_disabled);
  webkit_settings_set_enable_developer_extras(settings.get(), request.devtools);
  // A document restored from the back-forward cache would still hold the
  // page token of its first visit, which no longer counts.
  webkit_settings_set_enable_page_cache(settings.get(), FALSE);
  // The camera and the microphone, for a page the user lets use them
  // (permissions.hpp); the engine leaves them out by default.
  webkit_settings_set_enable_media_stream(settings.get(), TRUE);
  if (config.user_agent) {
    webkit_settings_set_user_agent(settings.get(), config.user_agent->c_str());
  }
  return settings;
}

}  // namespace

WebkitNativeWebview::WebkitNativeWebview(WebKitWebContext* context, const backend::WindowRequest& request,
                                         backend::WindowEvents& events)
    : events_(events), devtools_(request.devtools) {
  const auto settings = make_settings(request);
  // A window a page opened shares its opener's engine process and profile
  // (the engine refuses any other web view for it), and with them the
  // opener's user content: its documents run the scripts last installed
  // there and post to the opener's message handler, whichever web view's
  // user content manager is named. So it names the opener's, installs its
  // own scripts there before each of its documents as the opener does, and
  // leaves the handler to the opener, whose session knows none of its page
  // tokens: its pages reach no command.
  auto* const opener = static_cast<WebkitNativeWebview*>(request.opener);
  shares_opener_content_ = opener != nullptr;
  content_manager_ = opener != nullptr ? opener->content_manager_
                                       : GObjectRef<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  view_ = GObjectRef<WebKitWebView>::retain(WEBKIT_WEB_VIEW(
      opener != nullptr
          ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", opener->view_.get(), "user-content-manager",
                         content_manager_.get(), "settings", settings.get(), nullptr)
          : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content_manager_.get(),
                         "settings", settings.get(), nullptr)));
  g_object_set_data(G_OBJECT(view_.get()), events_key, &events_);

  if (const auto& color = request.config.background_color) {
    const GdkRGBA rgba{color->red / 255.0, color->green / 255.0, color->blue / 255.0, color->alpha / 255.0};
    webkit_web_view_set_background_color(view_.get(), &rgba);
  } else if (request.config.transparent) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_.get(), &clear);
  }

  return_large_buffers_when_freed();
  if (!shares_opener_content_) {
    // In the shell's own script world only: page scripts cannot post to it.
    webkit_user_content_manager_register_script_message_handler_with_reply(content_manager_.get(), bridge_handler_name,
                                                                           bridge::bridge_script_world);
    bridge_message_ =
        connect_signal<on_bridge_message>(content_manager_.get(), "script-message-with-reply-received::corvel", this);
  }
  load_changed_ = connect_signal<on_load_changed>(view_.get(), "load-changed", this);
  load_failed_ = connect_signal<on_load_failed>(view_.get(), "load-failed", this);
  uri_changed_ = connect_signal<on_uri_changed>(view_.get(), "notify::uri", this);
  decide_policy_ = connect_signal<on_decide_policy>(view_.get(), "decide-policy", this);
  web_process_terminated_ = connect_signal<on_web_process_terminated>(view_.get(), "web-process-terminated", this);
  create_ = connect_signal<on_create>(view_.get(), "create", this);
  watch_navigation_keys(view_.get());
  watch_script_dialogs(view_.get());
  watch_fullscreen(view_.get());
  permission_prompts_.emplace(view_.get(), events_);
  notifications_.emplace(view_.get(), request.product_name, request.icon);
  install_document_script();
}

WebkitNativeWebview::~WebkitNativeWebview() {
  bridge_message_ = {};
  load_changed_ = {};
  load_failed_ = {};
  uri_changed_ = {};
  decide_policy_ = {};
  web_process_terminated_ = {};
  notifications_.reset();
  permission_prompts_.reset();
  create_ = {};
  ready_to_show_ = {};
  close_ = {};
  if (!shares_opener_content_) {
    webkit_user_content_manager_unregister_script_message_handler(content_manager_.get(), bridge_handler_name);
  }
  g_object_set_data(G_OBJECT(view_.get()), events_key, nullptr);
}

backend::WindowEvents* WebkitNativeWebview::events_of(WebKitWebView* view) {
  return view != nullptr ? static_cast<backend::WindowEvents*>(g_object_get_data(G_OBJECT(view), events_key)) : nullptr;
}

void WebkitNativeWebview::load(const std::string& url) { webkit_web_view_load_uri(view_.get(), url.c_str()); }

void WebkitNativeWebview::follow_opener_requests(ShowAsAsked show, std::function<void()> close) {
  show_as_asked_ = std::move(show);
  close_as_asked_ = std::move(close);
  ready_to_show_ = connect_signal<on_ready_to_show>(view_.get(), "ready-to-show", this);
  close_ = connect_signal<on_close>(view_.get(), "close", this);
}

GtkWidget* WebkitNativeWebview::on_create(WebKitWebView* view, WebKitNavigationAction* action, gpointer data) {
  auto* self = static_cast<WebkitNativeWebview*>(data);
  auto* opened = static_cast<WebkitNativeWebview*>(open_new_window(view, action, self->events_));
  if (opened == nullptr) return nullptr;
  // The engine takes a reference of its own.
  return GTK_WIDGET(g_object_ref(opened->widget()));
}

void WebkitNativeWebview::on_ready_to_show(WebKitWebView* view, gpointer data) {
  auto* self = static_cast<WebkitNativeWebview*>(data);
  WebKitWindowProperties* properties = webkit_web_view_get_window_properties(view);
  GdkRectangle asked{};
  webkit_window_properties_get_geometry(properties, &asked);
  const std::optional<PixelPoint> place =
      asked.x != 0 || asked.y != 0 ? std::optional{PixelPoint{asked.x, asked.y}} : std::nullopt;
  if (self->show_as_asked_) self->show_as_asked_(place, PixelSize{asked.width, asked.height});
}

void WebkitNativeWebview::on_close(WebKitWebView*, gpointer data) {
  auto* self = static_cast<WebkitNativeWebview*>(data);
  if (self->close_as_asked_) self->close_as_asked_();
}

void WebkitNativeWebview::install_document_script() {
  const bridge::WorldScripts scripts = events_.document_start_scripts_in_worlds();
  WebKitUserScript* relay = webkit_user_script_new_for_world(
      scripts.shell.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      bridge::bridge_script_world, nullptr, nullptr);
  WebKitUserScript* page = webkit_user_script_new(scripts.page.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_remove_all_scripts(content_manager_.get());
  webkit_user_content_manager_add_script(content_manager_.get(), relay);
  webkit_user_content_manager_add_script(content_manager_.get(), page);
  webkit_user_script_unref(relay);
  webkit_user_script_unref(page);
}

std::string WebkitNativeWebview::current_uri() const { return to_string(webkit_web_view_get_uri(view_.get())); }

void WebkitNativeWebview::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<WebkitNativeWebview*>(data);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      self->provisional_ = true;
      break;
    case WEBKIT_LOAD_REDIRECTED:
      break;
    case WEBKIT_LOAD_COMMITTED:
      self->provisional_ = false;
      self->events_.content_loading(self->current_uri());
      break;
    case WEBKIT_LOAD_FINISHED:
      self->provisional_ = false;
      self->events_.navigation_completed(self->current_uri());
      break;
  }
}

gboolean WebkitNativeWebview::on_decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision,
                                               WebKitPolicyDecisionType type, gpointer data) {
  if (decide_navigation(view, decision, type, static_cast<WebkitNativeWebview*>(data)->events_)) return TRUE;
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
      webkit_response_policy_decision_is_main_frame_main_resource(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
    // Sent to the engine before the decision itself, so it is in place
    // before the document that this response may become.
    static_cast<WebkitNativeWebview*>(data)->install_document_script();
  }
  // The engine's own decision.
  return FALSE;
}

void WebkitNativeWebview::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                                    gpointer data) {
  // The page's renderer crashed or was killed for its memory: load the page
  // again in a new one, which brings its own page-load notifications (and so
  // the device record) and a fresh page token. Left alone, the web view would
  // stay blank. An end the shell asked for itself is no failure.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  if (!static_cast<WebkitNativeWebview*>(data)->renderer_restarts_.allow_reload(RendererRestarts::Clock::now())) {
    std::fprintf(stderr, "the page's renderer keeps failing; not loading the page again\n");
    return;
  }
  webkit_web_view_reload(view);
}

gboolean WebkitNativeWebview::on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer data) {
  static_cast<WebkitNativeWebview*>(data)->provisional_ = false;
  // The engine's own error page is shown; navigation-completed follows.
  return FALSE;
}

void WebkitNativeWebview::on_uri_changed(GObject*, GParamSpec*, gpointer data) {
  auto* self = static_cast<WebkitNativeWebview*>(data);
  if (!self->provisional_) {
    self->events_.url_changed(self->current_uri());
  }
}

gboolean WebkitNativeWebview::on_bridge_message(WebKitUserContentManager*, JSCValue* message,
                                                WebKitScriptMessageReply* reply, gpointer data) {
  // Only the relay in the shell's script world can post here, and it posts
  // requests within the size limit alone (relay.js).
  auto* self = static_cast<WebkitNativeWebview*>(data);
  struct Waiting {
    ScriptReplyRef reply;
    GObjectRef<JSCContext> context;
    bool answered = false;
  };
  auto waiting = std::make_shared<Waiting>(ScriptReplyRef(webkit_script_message_reply_ref(reply)),
                                           GObjectRef<JSCContext>::retain(jsc_value_get_context(message)));
  try {
    const std::string text = message_text(message);
    const auto [token, body] = split_message(text);
    self->events_.bridge_message(token, body, [waiting](std::string answer) {
      waiting->answered = true;
      const auto value = GObjectRef<JSCValue>::adopt(jsc_value_new_string(waiting->context.get(), answer.c_str()));
      webkit_script_message_reply_return_value(waiting->reply.get(), value.get());
    });
  } catch (const std::exception& error) {
    // The page waits for this answer: it gets a refusal, which the relay
    // hands to the request that asked.
    std::fprintf(stderr, "a bridge message could not be answered: %s\n", error.what());
    if (!waiting->answered) {
      waiting->answered = true;
      webkit_script_message_reply_return_error_message(waiting->reply.get(), "the shell could not answer");
    }
  }
  return TRUE;
}

std::expected<void, std::string> WebkitNativeWebview::evaluate_script(std::string script) {
  if (gtk_widget_in_destruction(widget())) {
    return std::unexpected(std::string{"the web view is being destroyed"});
  }
  // No callback: the result is not wanted and nothing waits for it.
  webkit_web_view_evaluate_javascript(view_.get(), script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
  return {};
}

LogicalPosition WebkitNativeWebview::position() const {
  GtkAllocation allocation{};
  gtk_widget_get_allocation(widget(), &allocation);
  return {double(allocation.x), double(allocation.y)};
}

LogicalSize WebkitNativeWebview::size() const {
  GtkAllocation allocation{};
  gtk_widget_get_allocation(widget(), &allocation);
  return {double(allocation.width), double(allocation.height)};
}

void WebkitNativeWebview::toggle_devtools() {
  if (!devtools_) {
    return;
  }
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_.get());
  if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
    webkit_web_inspector_close(inspector);
  } else {
    webkit_web_inspector_show(inspector);
  }
}

}  // namespace corvel::shell::gtk
