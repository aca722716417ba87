#include "gtk/script_dialogs.hpp"

#include "gtk/callback_guard.hpp"

namespace corvel::shell::gtk {

namespace {

constexpr int leave_response = 1;

GtkWindow* window_of(WebKitWebView* view) {
  GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
  return GTK_IS_WINDOW(toplevel) ? GTK_WINDOW(toplevel) : nullptr;
}

// A page with work not yet saved asks before it goes (beforeunload). The
// engine hands over no text of the page's (pages cannot word this question),
// so the shell asks it in its own words; Enter keeps the page, which holds
// the user's work.
void ask_before_leaving(WebKitWebView* view, WebKitScriptDialog* script_dialog) {
  GtkWindow* parent = window_of(view);
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Leave this page?");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "Changes you made may not be saved.");
  gtk_window_set_title(GTK_WINDOW(dialog), parent != nullptr ? gtk_window_get_title(parent) : "");
  gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Stay", GTK_RESPONSE_CANCEL, "_Leave", leave_response, nullptr);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  gtk_widget_show_all(dialog);
  webkit_script_dialog_confirm_set_confirmed(script_dialog, gtk_dialog_run(GTK_DIALOG(dialog)) == leave_response);
  gtk_widget_destroy(dialog);
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* script_dialog, gpointer) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(script_dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    ask_before_leaving(view, script_dialog);
    return TRUE;
  }
  GtkWindow* parent = window_of(view);
  const bool asks = type != WEBKIT_SCRIPT_DIALOG_ALERT;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             asks ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                             asks ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s",
                                             webkit_script_dialog_get_message(script_dialog));
  gtk_window_set_title(GTK_WINDOW(dialog), parent != nullptr ? gtk_window_get_title(parent) : "");
  GtkWidget* entry = nullptr;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), webkit_script_dialog_prompt_get_default_text(script_dialog));
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_container_add(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))), entry);
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
  gtk_widget_show_all(dialog);
  const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    // An unset text is the page's null: the user cancelled.
    if (confirmed) webkit_script_dialog_prompt_set_text(script_dialog, gtk_entry_get_text(GTK_ENTRY(entry)));
  } else if (asks) {
    webkit_script_dialog_confirm_set_confirmed(script_dialog, confirmed);
  }
  gtk_widget_destroy(dialog);
  return TRUE;
}

}  // namespace

void watch_script_dialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(guarded<on_script_dialog>), nullptr);
}

}  // namespace corvel::shell::gtk
