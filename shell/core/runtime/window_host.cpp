/*
 * Carries out the backend's callbacks for one window and its web view, passing most of them on to
 * the Runtime. create and create_popup each build a WindowRequest and go through open, which sets
 * the origin rules, app origins and permission store before the backend makes the window, because
 * the engine may consult them while it is being made. Bridge messages reach the runtime with the
 * top document URL of their token, and answers made later are checked against a counter of
 * committed documents. On destruction the native objects are freed only after the backend's own
 * teardown has returned.
 */
#include "runtime/window_host.hpp"

#include <cstdio>
#include <exception>

#include "bridge/dispatcher.hpp"
#include "bridge/document_script.hpp"
#include "bridge/protocol.hpp"
#include "corvel/shell/assets.hpp"
#include "corvel/shell/window_location.hpp"
#include "modules/events/event_names.hpp"
#include "modules/events/window_events.hpp"
#include "modules/menus/unavailable_menus.hpp"
#include "navigation/navigation_policy.hpp"
#include "runtime/mime_type.hpp"
#include "runtime/runtime.hpp"

namespace corvel::shell::detail {

namespace {

#ifdef NDEBUG
constexpr bool debug_build = false;
#else
constexpr bool debug_build = true;
#endif

// The answer to a request whose handling failed by an exception: what
// happened in the page's terms, and why in the log.
std::string failure_answer(std::optional<std::uint64_t> id) {
  // Meant to be called from inside a catch handler; outside one, current_exception yields a null
  // pointer.
  const std::exception_ptr failure = std::current_exception();
  std::fprintf(stderr, "corvel: a bridge request failed: %s\n", bridge::log_text(failure).c_str());
  return bridge::encode_failure(id, bridge::failure_text_for_page(failure));
}

}  // namespace

WindowHost::WindowHost(Runtime& runtime, WindowConfig config, std::string opener_label)
    : runtime_(runtime),
      config_(std::move(config)),
      opener_label_(std::move(opener_label)),
      // A window holds one web view of its own label.
      webview_(std::make_shared<WebviewCore>(runtime.loop_link(), config_.label, config_.label)) {}

// Detaching here makes WebviewCore::evaluate report the web view as gone to any handle that
// outlives this host, instead of it using a dangling native pointer.
WindowHost::~WindowHost() { webview_->attach(nullptr); }

// With no setting, developer tools are on exactly when NDEBUG is not defined.
bool WindowHost::devtools() const { return config_.devtools.value_or(debug_build); }

std::expected<void, ShellError> WindowHost::create() {
  const AppContext& context = runtime_.context();
  Url internal_origin = runtime_.platform().internal_origin(config_.use_https_scheme);
  auto url = resolve_window_location(config_.url, context.build.frontend_url, internal_origin);
  // A location that cannot be resolved ends create before the backend is asked for anything.
  if (!url) {
    return std::unexpected(ShellError{"the window \"" + config_.label + "\" has no usable URL: " + url.error()});
  }
  const backend::WindowRequest request{
      .config = config_,
      .url = url->href(),
      .data_directory = webview_data_folder(config_, context.identity.identifier, runtime_.platform().local_app_data()),
      .devtools = devtools(),
      .icon = context.default_window_icon,
      .product_name = context.identity.product_name,
  };
  return open(request, std::move(internal_origin));
}

std::expected<void, ShellError> WindowHost::create_popup(WindowHost& opener, std::string_view target) {
  // An opener whose web view is already detached cannot relate a popup to itself.
  if (opener.webview().native() == nullptr) {
    return std::unexpected(ShellError{"the window \"" + opener.label() + "\" is closed"});
  }
  const backend::WindowRequest request{
      .config = config_,
      .url = std::string{target},
      .data_directory = std::nullopt,  // the opener's profile, through its web view
      .devtools = devtools(),
      .icon = runtime_.context().default_window_icon,
      .product_name = runtime_.context().identity.product_name,
      .opener = opener.webview().native(),
  };
  // The popup's pages ask under the opener's profile, so they get its
  // remembered answers; a private opener's answers stay with the opener.
  if (opener.answers_ != &opener.own_answers_) answers_ = opener.answers_;
  return open(request, runtime_.platform().internal_origin(config_.use_https_scheme));
}

std::expected<void, ShellError> WindowHost::open(const backend::WindowRequest& request, Url internal_origin) {
  const AppContext& context = runtime_.context();
  // Known before the engine starts: a popup's page starts loading while its
  // window is made, and the engine may ask for the remembered answers.
  origin_rules_ = {context.build.frontend_url, {std::move(internal_origin)}};
  app_origins_ = navigation::AppOrigins::of(context.access, origin_rules_);
  // Only a non-private window with a data directory shares the profile's store; any other keeps
  // the store it already points at.
  if (request.data_directory && !config_.incognito) answers_ = &runtime_.permission_answers(*request.data_directory);
  auto created = runtime_.platform().create_window(request, *this);
  if (!created) {
    return std::unexpected(ShellError{"the window \"" + config_.label + "\" could not be created: " + created.error()});
  }
  native_ = std::move(*created);
  // Attached only after the backend succeeded, so evaluate never sees a web view that was not
  // made.
  webview_->attach(native_.webview.get());
  menus::NativeMenus* native_menus = native_.window->native_menus();
  // A backend without native menus gets UnavailableMenus, so menus_ always has an object to work
  // over; no_native_menus_ is declared before menus_, so it is destroyed after it.
  if (native_menus == nullptr) {
    no_native_menus_ = std::make_unique<menus::UnavailableMenus>();
    native_menus = no_native_menus_.get();
  }
  menus_.emplace(*native_menus, [this](const menus::MenuClick& click) { runtime_.menu_clicked(*this, click); });
  return {};
}

std::string WindowHost::document_start_script() {
  return bridge::document_start_script({label(), webview_label(), session_.begin_document()});
}

bridge::WorldScripts WindowHost::document_start_scripts_in_worlds() {
  return bridge::document_start_scripts_in_worlds({label(), webview_label(), session_.begin_document()});
}

// Same script as for a document, but it begins a web-view session instead of a new document.
std::string WindowHost::web_view_script() {
  return bridge::document_start_script({label(), webview_label(), session_.begin_web_view()});
}

void WindowHost::content_loading(std::string_view url) {
  // Order matters: the session commits the URL, the counter moves on so that late answers for the
  // old page are dropped, the old page's resources and listeners go, and only then is the start
  // announced.
  session_.commit(url);
  ++document_;
  runtime_.page_gone(*this);
  runtime_.page_loaded(*this, PageLoadEvent::started, url);
}

void WindowHost::navigation_completed(std::string_view url) {
  runtime_.page_loaded(*this, PageLoadEvent::finished, url);
}

void WindowHost::url_changed(std::string_view url) { session_.change_url(url); }

void WindowHost::bridge_message(std::string_view token, std::string_view body, backend::BridgeReply reply) {
  std::optional<std::string> answer;
  try {
    // Any exception from the runtime becomes a failure answer carrying the request's id as read
    // from the front of the body.
    answer = runtime_.answer_bridge_message(*this, body, session_.top_document_url(token), reply);
  } catch (...) {
    answer = failure_answer(bridge::leading_id(body));
  }
  // None: the reply went with the work whose result answers later.
  if (answer && reply) {
    reply(std::move(*answer));
  }
}

void WindowHost::answer_later(std::uint64_t document, std::uint64_t id, services::AnswerStep step,
                              backend::BridgeReply reply) {
  // Example: a request made in document 3 whose page then navigated sees document_ at 4, so its
  // answer is dropped unanswered.
  if (!is_open() || document != document_) {
    return;
  }
  std::string answer;
  try {
    // The step runs against the current page's resource table, which is still the asking page's
    // after the check above.
    answer = bridge::encode_result(id, step(resources()));
  } catch (...) {
    answer = failure_answer(id);
  }
  try {
    reply(std::move(answer));
  } catch (...) {
    // Run from a posted task, which nothing above may leave; the backend has
    // given the page what it could.
    std::fprintf(stderr, "corvel: a bridge answer could not be sent: %s\n",
                 bridge::log_text(std::current_exception()).c_str());
  }
}

void WindowHost::bridge_message_too_large(std::string_view head, std::size_t bytes, backend::BridgeReply reply) {
  // Only the head of the oversized body is at hand, so the id is read from it to let the page
  // match the failure to its request.
  reply(bridge::encode_failure(bridge::leading_id(head), bridge::request_too_large(bytes)));
}

std::expected<backend::InternalResponse, std::string> WindowHost::internal_request(std::string_view path) {
  auto asset = resolve_asset_request(runtime_.context().assets, path);
  if (!asset) {
    return std::unexpected(std::move(asset.error()));
  }
  // The MIME type comes from the resolved asset's path, not from the requested path.
  return backend::InternalResponse{std::string{mime_type_for_path(asset->path)}, asset->bytes};
}

navigation::NavigationDecision WindowHost::navigation_requested(const navigation::NavigationRequest& request) {
  navigation::NavigationRequest asked = request;
  // The backend's request is copied so it can be marked as coming from a popup whenever this
  // window has an opener.
  asked.popup = !opener_label_.empty();
  return navigation::decide_navigation(asked, app_origins_);
}

backend::NativeWebview* WindowHost::window_opened(std::string_view target) {
  return runtime_.open_popup(*this, target);
}

backend::WindowEvents::PermissionQuestion WindowHost::permission_requested(
    const page_permissions::PermissionRequest& request) {
  auto decision = page_permissions::decide_permission(request, app_origins_, *answers_);
  // A verdict decided without asking carries no prompt text.
  if (decision.verdict != page_permissions::PermissionVerdict::ask) return {std::move(decision), {}};
  auto prompt = page_permissions::prompt_text(runtime_.context().identity.product_name, decision.origin, request.kind);
  return {std::move(decision), std::move(prompt)};
}

void WindowHost::permission_answered(std::string_view origin, page_permissions::PagePermission kind, bool granted) {
  answers_->remember(origin, kind, granted);
}

std::pair<std::vector<std::string>, std::vector<std::string>> WindowHost::notification_answers() {
  return answers_->origins_answered(page_permissions::PagePermission::notifications);
}

void WindowHost::window_destroyed() {
  // Menus go first, then the web view is detached and the page's resources released, all before
  // the runtime hears the window closed.
  menus_.reset();
  webview_->attach(nullptr);
  runtime_.page_gone(*this);
  // The backend is still inside the window's destruction: its native objects
  // go once that is over.
  runtime_.platform().post([gone = std::make_shared<backend::CreatedWindow>(std::move(native_))] {});
  native_ = {};
  runtime_.window_closed(*this);
}

void WindowHost::resized(LogicalSize inner_size) {
  // Once the window is closed, the payload uses a scale of 1.0.
  const double scale = is_open() ? native_.window->scale_factor() : 1.0;
  runtime_.raise_window_event(*this, events::window_resized, events::resized_payload(label(), inner_size, scale));
}

void WindowHost::moved(LogicalPosition inner_position) {
  const double scale = is_open() ? native_.window->scale_factor() : 1.0;
  runtime_.raise_window_event(*this, events::window_moved, events::moved_payload(label(), inner_position, scale));
}

void WindowHost::focus_changed(bool focused) {
  runtime_.raise_window_event(*this, events::window_focus_changed, events::focus_changed_payload(label(), focused));
}

void WindowHost::scale_changed(double scale_factor) {
  // Once the window is closed, the payload carries a default LogicalSize.
  const LogicalSize size = is_open() ? native_.window->inner_size() : LogicalSize{};
  runtime_.raise_window_event(*this, events::window_scale_changed,
                              events::scale_changed_payload(label(), scale_factor, size));
}

void WindowHost::theme_changed(Theme theme) {
  runtime_.raise_window_event(*this, events::window_theme_changed, events::theme_changed_payload(label(), theme));
}

void WindowHost::close_requested() {
  runtime_.raise_window_event(*this, events::window_close_requested, events::close_requested_payload(label()));
}

}  // namespace corvel::shell::detail
