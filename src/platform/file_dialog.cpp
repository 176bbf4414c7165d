#include "platform/file_dialog.h"

#include <gtk/gtk.h>

#include <cctype>

namespace fc::platform {

std::string case_insensitive_pattern(const std::string& extension) {
  std::string glob = "*.";
  for (char c : extension) {
    auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(u));
      glob += static_cast<char>(std::toupper(u));
      glob += ']';
    } else {
      glob += c;
    }
  }
  return glob;
}

namespace {

class GtkFileDialogs final : public FileDialogs {
 public:
  void open(const OpenDialogRequest& request, GtkWindow* parent, OpenDialogDone done) override {
    const GtkFileChooserAction action =
        request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    const char* title = request.title.empty() ? nullptr : request.title.c_str();
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, parent, action, nullptr, nullptr);
    auto* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_select_multiple(chooser, request.multiple ? TRUE : FALSE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!request.directory) {
      for (const auto& f : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, f.name.c_str());
        for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, case_insensitive_pattern(ext).c_str());
        gtk_file_chooser_add_filter(chooser, filter);
      }
    }
    if (request.default_path) gtk_file_chooser_set_current_folder(chooser, request.default_path->c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(&GtkFileDialogs::on_response), new OpenDialogDone(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  }

 private:
  static void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* done = static_cast<OpenDialogDone*>(data);
    std::optional<std::vector<std::string>> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
      chosen.emplace();
      GSList* files = gtk_file_chooser_get_files(GTK_FILE_CHOOSER(dialog));
      for (GSList* it = files; it != nullptr; it = it->next) {
        char* path = g_file_get_path(G_FILE(it->data));
        if (path != nullptr) chosen->emplace_back(path);
        g_free(path);
      }
      g_slist_free_full(files, g_object_unref);
    }
    // One answer per dialog: later responses find no handler.
    g_signal_handlers_disconnect_by_data(dialog, data);
    (*done)(std::move(chosen));
    delete done;
    g_object_unref(dialog);
  }
};

}  // namespace

std::shared_ptr<FileDialogs> gtk_file_dialogs() { return std::make_shared<GtkFileDialogs>(); }

}  // namespace fc::platform
