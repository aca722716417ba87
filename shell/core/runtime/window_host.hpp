#pragma once
// One declared window with its web view, as the core keeps it: the native
// objects, the page session of its bridge, and the events the backend
// reports for it.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>

#include "bridge/page_session.hpp"
#include "corvel/shell/access.hpp"
#include "corvel/shell/error.hpp"
#include "corvel/shell/window_config.hpp"
#include "modules/menus/window_menus.hpp"
#include "modules/resources/resource_table.hpp"
#include "modules/services/off_loop.hpp"
#include "navigation/app_origins.hpp"
#include "runtime/backend.hpp"
#include "runtime/webview_core.hpp"

namespace corvel::shell::detail {

class Runtime;

class WindowHost final : public backend::WindowEvents {
 public:
  // `opener_label` is the label of the window whose page opened this one
  // (a popup), empty for a declared window.
  WindowHost(Runtime& runtime, WindowConfig config, std::string opener_label = {});
  ~WindowHost();

  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Asks the backend for the window and its web view.
  [[nodiscard]] std::expected<void, ShellError> create();
  // The same for a popup: its web view is related to the opener's, whose
  // engine loads `target` in it.
  [[nodiscard]] std::expected<void, ShellError> create_popup(WindowHost& opener, std::string_view target);

  const std::string& label() const { return webview_->window_label(); }
  const std::string& webview_label() const { return webview_->label(); }
  bool is_open() const { return native_.window != nullptr; }
  const WindowConfig& config() const { return config_; }
  // The label of the window that opened this one; empty for a declared window.
  const std::string& opener_label() const { return opener_label_; }
  // Whether the web view gets developer tools: the window's setting, or
  // debug builds only.
  bool devtools() const;
  WebviewCore& webview() { return *webview_; }
  // Only while the window is open.
  backend::NativeWindow& native_window() { return *native_.window; }

  std::string document_start_script() override;
  bridge::WorldScripts document_start_scripts_in_worlds() override;
  std::string web_view_script() override;
  void content_loading(std::string_view url) override;
  void navigation_completed(std::string_view url) override;
  void url_changed(std::string_view url) override;
  void bridge_message(std::string_view token, std::string_view body, backend::BridgeReply reply) override;
  void bridge_message_too_large(std::string_view head, std::size_t bytes, backend::BridgeReply reply) override;
  std::expected<backend::InternalResponse, std::string> internal_request(std::string_view path) override;
  navigation::NavigationDecision navigation_requested(const navigation::NavigationRequest& request) override;
  backend::NativeWebview* window_opened(std::string_view target) override;
  PermissionQuestion permission_requested(const page_permissions::PermissionRequest& request) override;
  void permission_answered(std::string_view origin, page_permissions::PagePermission kind, bool granted) override;
  std::pair<std::vector<std::string>, std::vector<std::string>> notification_answers() override;
  void window_destroyed() override;
  void resized(LogicalSize inner_size) override;
  void moved(LogicalPosition inner_position) override;
  void focus_changed(bool focused) override;
  void scale_changed(double scale_factor) override;
  void theme_changed(Theme theme) override;
  void close_requested() override;

  // Counts the top-level documents committed in the web view, so that an
  // answer that comes later reaches only the document that asked.
  std::uint64_t document() const { return document_; }
  // The answer to request `id` of document `document` is there: `step`
  // makes it, and `reply` takes it, unless that page has gone meanwhile (its
  // answer is dropped then, and nothing of it is kept for the next page).
  void answer_later(std::uint64_t document, std::uint64_t id, services::AnswerStep step, backend::BridgeReply reply);

  // The objects the current page made through the bridge.
  resources::ResourceTable& resources() { return resources_; }
  // The window's menus; only while the window is open.
  menus::WindowMenus* menus() { return menus_ ? &*menus_ : nullptr; }
  // Which of this web view's pages are local: the frontend's, and those of
  // the internal origin the backend serves it (set by create).
  const OriginRules& origin_rules() const { return origin_rules_; }

 private:
  Runtime& runtime_;
  std::expected<void, ShellError> open(const backend::WindowRequest& request, Url internal_origin);

  const WindowConfig config_;
  const std::string opener_label_;
  std::shared_ptr<WebviewCore> webview_;
  bridge::PageSession session_;
  std::uint64_t document_ = 0;
  OriginRules origin_rules_;
  // Where links stay in the application: the origins above and the hosts the
  // permission set grants (set by create).
  navigation::AppOrigins app_origins_{OriginRules{}, {}};
  // The answers of the window's profile (set by create); a private window,
  // or one whose engine keeps data in its default place, keeps its own for
  // its life.
  page_permissions::AnswerStore own_answers_{std::nullopt};
  page_permissions::AnswerStore* answers_ = &own_answers_;
  resources::ResourceTable resources_;
  backend::CreatedWindow native_;
  // Over the native window's menus (or none, where it has no menus); they go
  // before the native objects.
  std::unique_ptr<menus::NativeMenus> no_native_menus_;
  std::optional<menus::WindowMenus> menus_;
};

}  // namespace corvel::shell::detail
