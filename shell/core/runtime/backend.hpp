#pragma once
// The seam between the shell's core and one platform. A backend turns the
// platform's window-system and web-engine events into calls on the core's
// WindowEvents, and the core's requests into platform calls; it holds no
// policy of its own (what a page may call, when hooks run, when the loop
// ends: all of that is the core's).
//
// Everything here is used on the event loop's thread only, except
// Backend::post, which any thread may call. Sizes and positions are logical
// (scale-independent) pixels; positions are desktop coordinates.

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/document_script.hpp"
#include "corvel/shell/app_context.hpp"
#include "corvel/shell/window_config.hpp"
#include "corvel/url.hpp"
#include "modules/images/image_decoder.hpp"
#include "navigation/navigation.hpp"
#include "page_permissions/prompt_policy.hpp"

namespace corvel::shell::menus {
class NativeMenus;
enum class PredefinedAction : unsigned char;
}  // namespace corvel::shell::menus

namespace corvel::shell::paths {
class UserFolders;
}  // namespace corvel::shell::paths

namespace corvel::shell::images {
class ImageDecoder;
}  // namespace corvel::shell::images

namespace corvel::shell::backend {

struct MonitorInfo {
  std::optional<std::string> name;
  LogicalPosition position;  // the whole monitor
  LogicalSize size;
  LogicalPosition work_area_position;  // without task bars and docks
  LogicalSize work_area_size;
  double scale_factor = 1;

  friend bool operator==(const MonitorInfo&, const MonitorInfo&) = default;
};

struct WindowState {
  bool visible = false;
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool decorated = false;
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = false;
  bool closable = false;
  bool enabled = false;
  bool always_on_top = false;

  friend bool operator==(const WindowState&, const WindowState&) = default;
};

// One native top-level window.
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;

  virtual std::string title() const = 0;
  // The client area's top-left corner, and the frame's.
  virtual LogicalPosition inner_position() const = 0;
  virtual LogicalPosition outer_position() const = 0;
  // The client area, and the whole window with its frame.
  virtual LogicalSize inner_size() const = 0;
  virtual LogicalSize outer_size() const = 0;
  virtual double scale_factor() const = 0;
  virtual WindowState state() const = 0;
  virtual Theme theme() const = 0;
  // The monitor that holds most of the window, when one does.
  virtual std::optional<MonitorInfo> current_monitor() const = 0;

  // Maximizes, or restores a maximized window; does nothing to a window that
  // cannot be resized or maximized.
  virtual void toggle_maximize() = 0;
  // Shows the window, restores it when minimized and raises it with the
  // input focus, as far as the window system lets a program do that.
  virtual void bring_forward() = 0;
  // Closes the window at once as its close button would: close_requested,
  // then window_destroyed, before this returns. The engine gets its web
  // view back and writes what the page stored.
  virtual void close() = 0;

  // The window's native menus (menu bar, context menus), living as long as
  // the window; none where the platform has no menus for it.
  virtual menus::NativeMenus* native_menus() { return nullptr; }
  // Carries out what a predefined menu item asks of the window or its web
  // view; false when the platform leaves the action to the core.
  virtual bool carry_out(menus::PredefinedAction) { return false; }
};

// The web view that fills a window's client area.
class NativeWebview {
 public:
  virtual ~NativeWebview() = default;

  // Hands `script` to the engine for the current top-level document and
  // returns at once; the error says why the engine did not take it.
  [[nodiscard]] virtual std::expected<void, std::string> evaluate_script(std::string script) = 0;

  // Relative to the window's client area, and the web view's own size.
  virtual LogicalPosition position() const = 0;
  virtual LogicalSize size() const = 0;

  // Opens or closes the engine's developer tools; nothing when the web view
  // was created without them.
  virtual void toggle_devtools() = 0;
};

// Answers one bridge message: the answer text goes back to the page that sent
// it. Called at most once.
using BridgeReply = std::move_only_function<void(std::string answer)>;

// The answer to a request for the shell's internal origin.
struct InternalResponse {
  std::string mime_type;
  std::span<const std::uint8_t> bytes;  // constants of the program
};

// Events of one window and its web view, reported by the backend on the loop
// thread. Implemented by the core; it outlives the native objects it was
// given to.
class WindowEvents {
 public:
  // The script that every document the web view creates from now on must run
  // before any script of its own, in every frame: the page bridge, carrying a
  // fresh page token for the next top-level document. Each call hands out a
  // new token; install the script (replacing the one before) when the web
  // view is created and then at a moment that certainly comes before the
  // next top-level document exists: on GTK, when the engine asks what to do
  // with a main-frame response (the engine waits for that answer, and the
  // script reaches it first). A document committed with no call since the
  // last commit speaks for no page. An engine without such a moment uses
  // web_view_script instead.
  virtual std::string document_start_script() = 0;

  // The same in two parts, for an engine that runs scripts of the shell in a
  // world of their own: `page` for the page's world, without the token, and
  // `shell` for the shell's world, whose message handler only that world can
  // reach (named bridge_script_world; see bridge/document_script.hpp). Hands
  // out a token and is installed as above.
  virtual bridge::WorldScripts document_start_scripts_in_worlds() = 0;

  // The same script with one page token for the web view's life: install it
  // once when the web view is created, before its first navigation, and
  // never replace it; every top-level document committed after the call
  // holds the token. For engines that give no moment certainly before each
  // new document, and that name the sending document of each message
  // themselves (WebView2: a script added while a document starts may run in
  // that document or only in the next).
  virtual std::string web_view_script() = 0;

  // A top-level navigation committed its new document, whose content starts
  // to load; `url` is the web view's current URL ("" when the engine has
  // none).
  virtual void content_loading(std::string_view url) = 0;

  // The navigation completed, successfully or not; `url` as above.
  virtual void navigation_completed(std::string_view url) = 0;

  // The current document changed its URL without a new document (history
  // API, fragment navigation).
  virtual void url_changed(std::string_view url) = 0;

  // A message from a page through the bridge's channel: `token` is what the
  // sending document presented as its page token ("" when none), `body` the
  // request text. `reply` takes the answer.
  virtual void bridge_message(std::string_view token, std::string_view body, BridgeReply reply) = 0;

  // A bridge message the backend refuses before taking its whole text: its
  // request is over the size limit (`bytes` in UTF-8). `head` is the
  // request's beginning, which names its id. `reply` takes the refusal.
  virtual void bridge_message_too_large(std::string_view head, std::size_t bytes, BridgeReply reply) = 0;

  // A request of the web view for the shell's internal origin; `path` is the
  // request URL's path ("/", "/app.js"). The error is the text to fail the
  // request with.
  virtual std::expected<InternalResponse, std::string> internal_request(std::string_view path) = 0;

  // The web view (or one of its frames) is about to navigate, or a page asks
  // for a new window: the backend carries out what the answer says. Asked
  // before anything of the target loads.
  virtual navigation::NavigationDecision navigation_requested(const navigation::NavigationRequest& request) {
    return {navigation::NavigationAction::proceed, std::string{request.target}, {}};
  }

  // A page of this web view opens a window of its own (window.open, or a link
  // to a new window) that navigation_requested sent to a new window: the core
  // declares a window for it and creates it through Backend::create_window
  // with WindowRequest::opener set to this web view. Returns the new window's
  // web view, or null when none opens. `target` is the URL the engine loads
  // in it (empty or about:blank for a window its opener writes itself).
  virtual NativeWebview* window_opened(std::string_view /*target*/) { return nullptr; }

  // A page asks for notifications, the clipboard, the location, the camera
  // or the microphone. `decision.verdict` says what the engine gets at once;
  // ask: the backend shows `prompt` in a dialog on the window, answers the
  // engine with the user's choice and reports it to permission_answered (a
  // dialog closed without a choice denies this once and reports nothing).
  struct PermissionQuestion {
    page_permissions::PermissionDecision decision;
    page_permissions::PromptText prompt;
  };
  virtual PermissionQuestion permission_requested(const page_permissions::PermissionRequest&) { return {}; }
  virtual void permission_answered(std::string_view /*origin*/, page_permissions::PagePermission /*kind*/,
                                   bool /*granted*/) {}
  // The origins the user allowed to show notifications, and those he
  // refused, for an engine that wants them before any page asks.
  virtual std::pair<std::vector<std::string>, std::vector<std::string>> notification_answers() { return {}; }

  // The window was closed and destroyed; its native objects are gone.
  virtual void window_destroyed() = 0;

  // Changes of the window, reported as they happen: the client area's new
  // size or top-left corner (logical pixels), focus gained or lost, a new
  // scale factor or theme, and the user's request to close the window
  // (which closes it all the same).
  virtual void resized(LogicalSize inner_size) = 0;
  virtual void moved(LogicalPosition inner_position) = 0;
  virtual void focus_changed(bool focused) = 0;
  virtual void scale_changed(double scale_factor) = 0;
  virtual void theme_changed(Theme theme) = 0;
  virtual void close_requested() = 0;

 protected:
  ~WindowEvents() = default;
};

// What the core asks a backend to create for one declared window.
struct WindowRequest {
  const WindowConfig& config;
  std::string url;                            // resolved start URL
  std::optional<std::string> data_directory;  // UTF-8; none: the engine's default
  bool devtools = false;                      // resolved for this build
  std::optional<RgbaImage> icon;              // the window's icon, if any
  std::string product_name{};                 // names the product in prompts and notifications
  // A window a page opens (WindowEvents::window_opened): its web view is
  // related to the opener's (same engine process and profile, the opener
  // gets its window object); the engine loads `url` in it itself, and the
  // window shows once the engine has placed it as the page asked.
  NativeWebview* opener = nullptr;
};

struct CreatedWindow {
  std::unique_ptr<NativeWindow> window;
  std::unique_ptr<NativeWebview> webview;
};

// Held by the one running process of an application on its profile: while
// it lives, later starts on the same profile hand over to this process.
class InstanceClaim {
 public:
  virtual ~InstanceClaim() = default;
};

// A later start told the process that holds the claim, which goes on alone.
struct HandedOver {};

using InstanceClaimOutcome = std::variant<std::unique_ptr<InstanceClaim>, HandedOver>;

// The platform: its event loop, its monitors, the factory of windows, and
// the services the modules use (the user's folders, the image decoder). The
// core reaches the platform through this object only.
class Backend {
 public:
  virtual ~Backend() = default;

  // Creates the window and its web view and starts navigating to request.url;
  // `events` receives their events from then on.
  virtual std::expected<CreatedWindow, std::string> create_window(const WindowRequest& request,
                                                                  WindowEvents& events) = 0;

  // The origin at which this platform's web views serve what the shell
  // answers itself (WindowEvents::internal_request), for a window with the
  // given useHttpsScheme setting: an origin without a path. Exactly the
  // origin the backend answers, whatever else may answer for a similar name
  // on this machine: pages of this origin, and of no other like it, are
  // the shell's own.
  virtual Url internal_origin(bool use_https_scheme) const = 0;

  virtual std::vector<MonitorInfo> monitors() const = 0;
  virtual std::optional<MonitorInfo> primary_monitor() const = 0;
  virtual std::optional<LogicalPosition> cursor_position() const = 0;

  // The user's folders as this platform names them: what the path module
  // answers, and where web view profiles go. Lives as long as the backend.
  virtual const paths::UserFolders& user_folders() const = 0;

  // The user's local application-data folder (the parent of web view profile
  // folders) as UTF-8: the local data folder of user_folders(), when the
  // platform can name one.
  std::optional<std::string> local_app_data() const;

  // Makes this platform's image decoder. Safe from any thread; the decoder
  // belongs to the thread that made it. Fails when the platform's imaging
  // service cannot be started.
  virtual std::expected<std::unique_ptr<images::ImageDecoder>, std::string> make_image_decoder() const = 0;

  // Claims `name` (letters, digits and '-') for this process among the
  // user's processes. While the claim lives, the backend calls
  // `on_second_start` on the loop's thread each time a later start hands
  // over to this process. HandedOver when another process of the user holds
  // the name and took the hand-over. An error when neither can be done (the
  // holder does not answer, or belongs to someone else): the caller goes on
  // without a claim.
  virtual std::expected<InstanceClaimOutcome, std::string> claim_instance(const std::string& name,
                                                                          std::function<void()> on_second_start) = 0;

  // Runs the event loop on the calling thread until exit_loop; calls
  // `on_ready` once from the loop when it runs, and `on_end_request` on the
  // loop each time the system asks the program to end while it runs (a
  // termination signal, the end of the user's session, its console
  // closing). Returns the exit code.
  virtual int run_loop(std::move_only_function<void()> on_ready, std::function<void()> on_end_request) = 0;
  virtual void exit_loop(int exit_code) = 0;

  // Runs `task` on the loop's thread soon; safe from any thread.
  virtual void post(std::move_only_function<void()> task) = 0;
  virtual bool on_loop_thread() const = 0;
};

// The backend of the platform this build is for; defined by the backend
// library that CMake picks. Fails when the platform cannot host the shell
// (no display, no web engine).
std::expected<std::unique_ptr<Backend>, std::string> make_platform_backend();

}  // namespace corvel::shell::backend
