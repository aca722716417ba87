#include "gtk/downloads.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "gtk/dirs/xdg_folders.hpp"
#include "gtk/callback_guard.hpp"
#include "gtk/gobject_ref.hpp"
#include "gtk/system_handler.hpp"
#include "navigation/download_names.hpp"

namespace corvel::shell::gtk {

namespace {

using navigation::partial_download_name;
using navigation::safe_download_name;
using navigation::unique_download_name;

constexpr const char* state_key = "corvel-download";
constexpr const char* notice_key = "corvel-download-notice";
constexpr int open_folder_response = 1;

// One download's names, kept on the download object.
struct DownloadState {
  std::string folder;
  std::string final_name;  // as suggested, made safe; the number comes at the end
  std::string partial_path;
  bool failed = false;
};

std::string download_folder() {
  const XdgFolders folders(XdgEnvironment::of_this_process());
  if (auto folder = folders.folder(paths::UserFolder::download)) return std::move(*folder);
  if (auto home = folders.folder(paths::UserFolder::home)) return *home + "/Downloads";
  return "/tmp";
}

bool exists_in(const std::string& folder, std::string_view name) {
  struct stat info {};
  return lstat((folder + "/" + std::string{name}).c_str(), &info) == 0 || errno != ENOENT;
}

// Creates the file `name` (or the next free numbered name) in the folder, so
// that no other download takes it; the created path, or an error.
std::expected<std::string, std::string> reserve(const std::string& folder, std::string_view name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string free_name =
        unique_download_name(name, [&](std::string_view candidate) { return exists_in(folder, candidate); });
    const std::string path = folder + "/" + free_name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return std::unexpected(path + ": " + std::strerror(errno));
  }
  return std::unexpected(std::string{"no free name for "} + std::string{name} + " in " + folder);
}

// Gives the complete file its final name, the first free one: an existing
// file is never replaced, even one that appeared while the bytes arrived.
std::expected<std::string, std::string> move_into_place(const DownloadState& state) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = unique_download_name(
        state.final_name, [&](std::string_view candidate) { return exists_in(state.folder, candidate); });
    const std::string path = state.folder + "/" + name;
    if (renameat2(AT_FDCWD, state.partial_path.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return path;
    if (errno != EEXIST) return std::unexpected(path + ": " + std::strerror(errno));
  }
  return std::unexpected("no free name for " + state.final_name + " in " + state.folder);
}

void show_notice(WebKitDownload* download, GtkMessageType type, const std::string& text, const std::string& folder) {
  std::fprintf(stderr, "%s\n", text.c_str());
  WebKitWebView* view = webkit_download_get_web_view(download);
  GtkWidget* box = view != nullptr ? gtk_widget_get_parent(GTK_WIDGET(view)) : nullptr;
  if (box == nullptr || !GTK_IS_BOX(box)) return;
  // One notice at a time: the newest replaces the one before.
  if (auto* previous = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(box), notice_key))) {
    gtk_widget_destroy(previous);
  }
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), type);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
  GtkWidget* label = gtk_label_new(text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  if (type == GTK_MESSAGE_INFO) {
    gtk_info_bar_add_button(GTK_INFO_BAR(bar), "Open folder", open_folder_response);
  }
  g_object_set_data_full(G_OBJECT(bar), "corvel-folder", g_strdup(folder.c_str()), g_free);
  g_signal_connect(bar, "response", G_CALLBACK(guard([](GtkInfoBar* notice, int response, gpointer) {
                     if (response == open_folder_response) {
                       const auto* folder_path = g_object_get_data(G_OBJECT(notice), "corvel-folder");
                       const GCharPtr uri(g_filename_to_uri(static_cast<const char*>(folder_path), nullptr, nullptr));
                       if (uri) (void)open_with_system(uri.get());
                     }
                     gtk_widget_destroy(GTK_WIDGET(notice));
                   })),
                   nullptr);
  g_signal_connect(bar, "destroy", G_CALLBACK(guard([](GtkWidget* notice, gpointer) {
                     GtkWidget* parent = gtk_widget_get_parent(notice);
                     if (parent != nullptr && g_object_get_data(G_OBJECT(parent), notice_key) == notice) {
                       g_object_set_data(G_OBJECT(parent), notice_key, nullptr);
                     }
                   })),
                   nullptr);
  gtk_box_pack_end(GTK_BOX(box), bar, FALSE, FALSE, 0);
  g_object_set_data(G_OBJECT(box), notice_key, bar);
  gtk_widget_show_all(bar);
}

DownloadState* state_of(WebKitDownload* download) {
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), state_key));
}

gboolean on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  auto state = std::make_unique<DownloadState>();
  state->folder = download_folder();
  state->final_name = safe_download_name(suggested != nullptr ? suggested : "");
  g_mkdir_with_parents(state->folder.c_str(), 0755);
  auto partial = reserve(state->folder, partial_download_name(state->final_name));
  if (!partial) {
    show_notice(download, GTK_MESSAGE_ERROR, "Download of " + state->final_name + " failed: " + partial.error(),
                state->folder);
    webkit_download_cancel(download);
    return TRUE;
  }
  state->partial_path = std::move(*partial);
  const GCharPtr uri(g_filename_to_uri(state->partial_path.c_str(), nullptr, nullptr));
  // The reserved file is ours: the engine writes over it.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri.get());
  g_object_set_data_full(G_OBJECT(download), state_key, state.release(),
                         [](gpointer data) { delete static_cast<DownloadState*>(data); });
  return TRUE;
}

void on_failed(WebKitDownload* download, GError* error, gpointer) {
  DownloadState* state = state_of(download);
  if (state == nullptr) return;
  state->failed = true;
  unlink(state->partial_path.c_str());
  show_notice(download, GTK_MESSAGE_ERROR,
              "Download of " + state->final_name + " failed: " + (error != nullptr ? error->message : "unknown error"),
              state->folder);
}

// The engine reports a download whose connection broke off before the
// announced length as finished.
bool arrived_whole(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  const guint64 announced = response != nullptr ? webkit_uri_response_get_content_length(response) : 0;
  return announced == 0 || webkit_download_get_received_data_length(download) >= announced;
}

void on_finished(WebKitDownload* download, gpointer) {
  DownloadState* state = state_of(download);
  if (state == nullptr || state->failed) return;
  if (!arrived_whole(download)) {
    unlink(state->partial_path.c_str());
    show_notice(download, GTK_MESSAGE_ERROR, "Download of " + state->final_name + " failed: the connection broke off",
                state->folder);
    return;
  }
  auto saved = move_into_place(*state);
  if (!saved) {
    unlink(state->partial_path.c_str());
    show_notice(download, GTK_MESSAGE_ERROR, "Download of " + state->final_name + " failed: " + saved.error(),
                state->folder);
    return;
  }
  show_notice(download, GTK_MESSAGE_INFO, "Downloaded " + *saved, state->folder);
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(guarded<on_decide_destination>), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(guarded<on_failed>), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(guarded<on_finished>), nullptr);
}

}  // namespace

void watch_downloads(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(guarded<on_download_started>), nullptr);
}

}  // namespace corvel::shell::gtk
