/*
 * Answers a web view's permission requests by asking the core about each kind a request needs.
 * When the core's verdict is ask, it shows one dialog per origin and kind. on_permission_request
 * calls decide, which allows the request, denies it, or hands it to ask. A dialog's response goes
 * to answered, which reports the choice to the core and runs decide again for every request that
 * waited. prompts_ holds the open dialogs and their waiting requests. Separately, the web
 * context's notification signal is answered with the origins the core remembers.
 */
#include "gtk/permissions.hpp"

#include <algorithm>

namespace corvel::shell::gtk {

namespace {

using page_permissions::PagePermission;
using page_permissions::PermissionVerdict;

// Positive ids, kept apart from GTK's negative ones such as the response to closing the dialog.
constexpr int allow_response = 1;
constexpr int block_response = 2;

// The kinds a request needs, all of them; none for a request the core has
// no rule for, which the engine answers itself.
std::vector<PagePermission> kinds_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PagePermission::notifications};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PagePermission::geolocation};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {PagePermission::clipboard_read};
  // A media request may need both kinds: one that wants video and audio yields camera and
  // microphone, and each is decided on its own.
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    std::vector<PagePermission> kinds;
    if (webkit_user_media_permission_is_for_video_device(media)) kinds.push_back(PagePermission::camera);
    if (webkit_user_media_permission_is_for_audio_device(media)) kinds.push_back(PagePermission::microphone);
    return kinds;
  }
  return {};
}

// Sharing the screen is none of the kinds a user is asked for here.
bool is_screen_capture(WebKitPermissionRequest* request) {
  return WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request) &&
         webkit_user_media_permission_is_for_display_device(WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request));
}

struct OriginListFree {
  void operator()(GList* list) const {
    g_list_free_full(list, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  }
};
using OriginList = std::unique_ptr<GList, OriginListFree>;

// Each URI becomes a security origin, prepended, so the list ends up in reverse order. The
// OriginList unrefs each origin and frees the list when it goes.
OriginList security_origins(const std::vector<std::string>& origins) {
  GList* list = nullptr;
  for (const std::string& origin : origins) {
    list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  return OriginList(list);
}

}  // namespace

PermissionPrompts::PermissionPrompts(WebKitWebView* view, backend::WindowEvents& events)
    : view_(view), events_(events) {
  permission_request_ = connect_signal<on_permission_request>(view, "permission-request", this);
  initialize_notifications_ = connect_signal<on_initialize_notification_permissions>(
      webkit_web_view_get_context(view), "initialize-notification-permissions", this);
}

PermissionPrompts::~PermissionPrompts() {
  // The requests still waiting are dropped unanswered, which the engine
  // takes for a refusal.
  for (Prompt& prompt : prompts_) {
    prompt.response = {};
    gtk_widget_destroy(prompt.dialog.get());
  }
}

gboolean PermissionPrompts::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) {
  // Answered at once without a dialog. It is allowed when the core already allows the camera or
  // the microphone for the top document; an ask verdict counts as no.
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // The names of the cameras and microphones: for a page the user lets use
    // one of them, never asked for on their own.
    auto& prompts = *static_cast<PermissionPrompts*>(self);
    const std::string top = to_string(webkit_web_view_get_uri(prompts.view_));
    const bool allowed =
        std::ranges::any_of(std::array{PagePermission::camera, PagePermission::microphone}, [&](PagePermission kind) {
          return prompts.events_.permission_requested({kind, top}).decision.verdict == PermissionVerdict::allow;
        });
    allowed ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
    return TRUE;
  }
  // Checked before the kinds, so a screen request never reaches the camera or microphone rules.
  if (is_screen_capture(request)) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  // FALSE lets the engine handle a request that has no kind here.
  if (kinds_of(request).empty()) return FALSE;
  auto& prompts = *static_cast<PermissionPrompts*>(self);
  // A reference is taken because the request may wait for a dialog after this handler returns.
  auto held = GObjectRef<WebKitPermissionRequest>::retain(request);
  prompts.decide(std::move(held));
  return TRUE;
}

// Each kind the request needs, in turn: a refusal of any refuses it, a
// kind not yet answered is asked (and the request decided again once it
// is), and the request is allowed when every kind is.
void PermissionPrompts::decide(GObjectRef<WebKitPermissionRequest> request) {
  // Example: take a request for camera and microphone where the camera is allow and the microphone
  // is ask. That opens a microphone dialog. After Allow the core keeps the answer and decide runs
  // again; both kinds are now allow, so the request is allowed.
  const std::string top = to_string(webkit_web_view_get_uri(view_));
  for (const PagePermission kind : kinds_of(request.get())) {
    const auto question = events_.permission_requested({.kind = kind, .top_document = top});
    switch (question.decision.verdict) {
      case PermissionVerdict::allow:
        continue;
      case PermissionVerdict::deny:
        webkit_permission_request_deny(request.get());
        return;
      case PermissionVerdict::ask:
        ask(question, kind, std::move(request));
        return;
    }
  }
  webkit_permission_request_allow(request.get());
}

void PermissionPrompts::ask(const backend::WindowEvents::PermissionQuestion& question, PagePermission kind,
                            GObjectRef<WebKitPermissionRequest> request) {
  const auto open = std::ranges::find_if(
      prompts_, [&](const Prompt& prompt) { return prompt.origin == question.decision.origin && prompt.kind == kind; });
  if (open != prompts_.end()) {
    open->waiting.push_back(std::move(request));
    return;
  }
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view_));
  GtkWindow* parent = GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
  // The texts go through "%s", so any percent sign in them is printed as it stands.
  GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_QUESTION,
                                             GTK_BUTTONS_NONE, "%s", question.prompt.question.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", question.prompt.detail.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), question.prompt.title.c_str());
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Block", block_response, "_Allow", allow_response, nullptr);
  // A stray Enter grants nothing.
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), block_response);

  Prompt& prompt = prompts_.emplace_back();
  prompt.origin = question.decision.origin;
  prompt.kind = kind;
  prompt.dialog = GObjectRef<GtkWidget>::retain(dialog);
  prompt.waiting.push_back(std::move(request));
  prompt.response = connect_signal(
      dialog, "response",
      [](GtkDialog* self, int response, gpointer data) {
        // The prompt is looked up by its dialog, since only this object is passed to the handler.
        auto& prompts = *static_cast<PermissionPrompts*>(data);
        const auto found = std::ranges::find_if(
            prompts.prompts_, [&](const Prompt& listed) { return listed.dialog.get() == GTK_WIDGET(self); });
        if (found != prompts.prompts_.end()) prompts.answered(*found, response);
      },
      this);
  gtk_widget_show_all(dialog);
}

void PermissionPrompts::answered(Prompt& prompt, int response) {
  // Origin, kind and the waiting requests are taken out first, because the prompt is erased from
  // prompts_ below and the reference then dangles.
  const std::string origin = prompt.origin;
  const PagePermission kind = prompt.kind;
  auto waiting = std::move(prompt.waiting);
  prompt.response = {};
  gtk_widget_destroy(prompt.dialog.get());
  prompts_.remove_if([&](const Prompt& open) { return &open == &prompt; });

  if (response != allow_response && response != block_response) {
    // Closed without a choice: refused this once, asked again next time.
    for (const auto& request : waiting) webkit_permission_request_deny(request.get());
    return;
  }
  events_.permission_answered(origin, kind, response == allow_response);
  // Each waiting request is decided again, so one that needs other kinds can open a further dialog
  // or be refused by them.
  for (auto& request : waiting) decide(std::move(request));
}

void PermissionPrompts::on_initialize_notification_permissions(WebKitWebContext* context, gpointer self) {
  // The core's remembered allowed and denied notification origins, handed to the engine as lists
  // of security origins.
  const auto [allowed, denied] = static_cast<PermissionPrompts*>(self)->events_.notification_answers();
  const OriginList allowed_origins = security_origins(allowed);
  const OriginList denied_origins = security_origins(denied);
  webkit_web_context_initialize_notification_permissions(context, allowed_origins.get(), denied_origins.get());
}

}  // namespace corvel::shell::gtk
