// The baseline of the end-to-end benchmark: the least a GTK + WebKitGTK
// program does to show a page in a 1280 x 800 window, with a profile folder
// like the shell's and one script message handler ("echo") that replies with
// what it gets, the engine's own message round trip.
//
//   bare_webkit <url> [<script file>]
// prints "bench: finished <url>" to standard error at each completed
// navigation; ends when the window closes or on SIGTERM. With a script file
// it evaluates that script when the page is created and at every commit and
// completion, as the shell does with its device script, so that the
// engine's cost of evaluating scripts can be told apart from the shell's.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

std::string script;  // the script to evaluate, if any

void evaluate(WebKitWebView* view) {
  if (!script.empty()) {
    webkit_web_view_evaluate_javascript(view, script.data(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  }
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) {
    evaluate(view);
  }
  if (event == WEBKIT_LOAD_FINISHED) {
    std::fprintf(stderr, "bench: finished %s\n", webkit_web_view_get_uri(view));
    std::fflush(stderr);
  }
}

gboolean on_echo(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  webkit_script_message_reply_return_value(reply, message);
  return TRUE;
}

gboolean quit(gpointer) {
  gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || !gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "usage: bare_webkit <url> [<script file>] (with a display)\n");
    return 2;
  }
  if (argc == 3) {
    gchar* text = nullptr;
    if (!g_file_get_contents(argv[2], &text, nullptr, nullptr)) {
      std::fprintf(stderr, "bare_webkit: cannot read %s\n", argv[2]);
      return 2;
    }
    script = text;
    g_free(text);
  }
  const std::string data = std::string{g_get_user_data_dir()} + "/bare-webkit";
  const std::string cache = data + "/cache";
  const std::string cookies = data + "/cookies.sqlite";
  WebKitWebsiteDataManager* manager = webkit_website_data_manager_new("base-data-directory", data.c_str(),
                                                                      "base-cache-directory", cache.c_str(), nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(manager), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "echo", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::echo", G_CALLBACK(on_echo), nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 800);
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_unix_signal_add(SIGTERM, quit, nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  evaluate(WEBKIT_WEB_VIEW(view));
  gtk_widget_show_all(window);
  gtk_main();

  g_object_unref(content);
  g_object_unref(context);
  g_object_unref(manager);
  return 0;
}
