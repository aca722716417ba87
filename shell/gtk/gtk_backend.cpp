#include "gtk/gtk_backend.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>

#include "gtk/gobject_ref.hpp"
#include "gtk/gtk_window.hpp"
#include "gtk/image/pixbuf_decoder.hpp"
#include "gtk/instance_claim.hpp"
#include "gtk/monitors.hpp"
#include "gtk/web_context.hpp"
#include "gtk/webkit_webview.hpp"

namespace corvel::shell::gtk {

std::expected<std::unique_ptr<GtkBackend>, std::string> GtkBackend::open() {
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return std::unexpected(std::string{"cannot open a display (DISPLAY="} + (display != nullptr ? display : "") + ")");
  }
  return std::make_unique<GtkBackend>();
}

std::expected<backend::CreatedWindow, std::string> GtkBackend::create_window(const backend::WindowRequest& request,
                                                                             backend::WindowEvents& events) {
  // A window a page opens shares its opener's profile through its web view.
  const auto context = request.opener == nullptr ? make_web_context(request) : GObjectRef<WebKitWebContext>{};
  auto window = std::make_unique<GtkNativeWindow>(request, events);
  auto webview = std::make_unique<WebkitNativeWebview>(context.get(), request, events);
  // A vertical box: a menu bar a page sets goes above the web view.
  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(content), webview->widget(), TRUE, TRUE, 0);
  window->attach_content(GTK_BOX(content), webview->widget());
  if (request.opener != nullptr) {
    // The engine loads the page itself, and says when the window may show.
    GtkNativeWindow* shown = window.get();
    webview->follow_opener_requests(
        [shown](std::optional<PixelPoint> place, PixelSize size) { shown->show_as_asked(place, size); },
        [shown] { shown->close(); });
  } else {
    webview->load(request.url);
    window->show();
  }
  return backend::CreatedWindow{std::move(window), std::move(webview)};
}

std::vector<backend::MonitorInfo> GtkBackend::monitors() const { return all_monitors(gdk_display_get_default()); }

std::optional<backend::MonitorInfo> GtkBackend::primary_monitor() const {
  return gtk::primary_monitor(gdk_display_get_default());
}

std::optional<LogicalPosition> GtkBackend::cursor_position() const {
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer == nullptr) {
    return std::nullopt;
  }
  int x = 0;
  int y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  return LogicalPosition{double(x), double(y)};
}

std::expected<backend::InstanceClaimOutcome, std::string> GtkBackend::claim_instance(
    const std::string& name, std::function<void()> on_second_start) {
  const auto folder = private_runtime_folder(XdgFolders(XdgEnvironment::of_this_process()));
  if (!folder) {
    return std::unexpected(folder.error());
  }
  return gtk::claim_instance(*folder, name, std::move(on_second_start));
}

Url GtkBackend::internal_origin(bool) const {
  // The engine fetches http(s)://corvel.localhost from whatever answers on
  // the loopback interface, so this backend serves its content under a
  // scheme of its own, whatever scheme the window asked for.
  return internal_scheme_origin();
}

std::expected<std::unique_ptr<images::ImageDecoder>, std::string> GtkBackend::make_image_decoder() const {
  return std::make_unique<PixbufDecoder>();
}

GtkBackend::~GtkBackend() {
  for (const guint source : signal_sources_) {
    g_source_remove(source);
  }
  drop_posted_tasks();
}

int GtkBackend::run_loop(std::move_only_function<void()> on_ready, std::function<void()> on_end_request) {
  loop_thread_ = std::this_thread::get_id();
  exit_requested_ = false;
  on_end_request_ = std::move(on_end_request);
  if (signal_sources_.empty()) {
    // Kept until the backend goes: a signal while the program tears down
    // after its loop is ignored rather than ending it half-way.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources_.push_back(g_unix_signal_add(signal, end_signal_received, this));
    }
  }
  post(std::move(on_ready));
  gtk_main();
  on_end_request_ = nullptr;
  drop_posted_tasks();
  return exit_code_;
}

gboolean GtkBackend::end_signal_received(gpointer self) {
  auto& backend = *static_cast<GtkBackend*>(self);
  if (backend.on_end_request_ && !backend.exit_requested_) {
    // A copy: the request may end the loop, which lets go of the handler.
    auto request = backend.on_end_request_;
    request();
  }
  return G_SOURCE_CONTINUE;
}

void GtkBackend::exit_loop(int exit_code) {
  exit_code_ = exit_code;
  if (!exit_requested_) {
    exit_requested_ = true;
    gtk_main_quit();
  }
}

// Always through a source of the loop, never at once: GLib's "invoke" would
// run a task inside its caller on the loop's thread (in the middle of a
// window's destruction, say), and before gtk_main, where the quit of a
// failed start would be lost.
void GtkBackend::post(std::move_only_function<void()> task) {
  const std::lock_guard lock(tasks_mutex_);
  tasks_.push_back(std::move(task));
  if (tasks_source_ == 0) {
    tasks_source_ = g_idle_add_full(G_PRIORITY_DEFAULT, guarded<run_posted_tasks>, this, nullptr);
  }
}

gboolean GtkBackend::run_posted_tasks(gpointer self) {
  auto& backend = *static_cast<GtkBackend*>(self);
  std::vector<std::move_only_function<void()>> due;
  {
    const std::lock_guard lock(backend.tasks_mutex_);
    due.swap(backend.tasks_);
    backend.tasks_source_ = 0;
  }
  // Tasks posted while these run wait for the next turn of the loop. One
  // that fails takes none of the others with it.
  for (auto& task : due) {
    run_guarded(task);
  }
  return G_SOURCE_REMOVE;
}

void GtkBackend::drop_posted_tasks() {
  std::vector<std::move_only_function<void()>> left;
  {
    const std::lock_guard lock(tasks_mutex_);
    left.swap(tasks_);
    if (tasks_source_ != 0) {
      g_source_remove(tasks_source_);
      tasks_source_ = 0;
    }
  }
  // Their captures (a closed window's native objects, say) go here, while
  // the core that posted them is still there.
}

bool GtkBackend::on_loop_thread() const { return std::this_thread::get_id() == loop_thread_; }

}  // namespace corvel::shell::gtk

namespace corvel::shell::backend {

std::expected<std::unique_ptr<Backend>, std::string> make_platform_backend() {
  auto backend = gtk::GtkBackend::open();
  if (!backend) {
    return std::unexpected(std::move(backend.error()));
  }
  return std::unique_ptr<Backend>(std::move(*backend));
}

}  // namespace corvel::shell::backend
