/*
 * Asks the user for files or a folder without blocking the main loop. The GTK version builds a
 * native chooser, shows it and returns at once; the response signal later collects the paths,
 * calls the callback and frees what open() allocated. A test build looks at its environment first
 * and, given an answer there, returns dialogs that replay it from an idle callback. Both kinds
 * answer through the same callback type, with nullopt for a cancellation.
 */
#include "platform/file_dialog.h"

#include <gtk/gtk.h>

#include <cctype>

#ifdef FC_TEST_AUTOMATION
#include <nlohmann/json.hpp>
#endif

namespace fc::platform {

std::string case_insensitive_pattern(const std::string& extension) {
  std::string glob = "*.";
  for (char c : extension) {
    // std::isalpha and its relatives need a value in the range of unsigned char; a plain char may
    // be negative.
    auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      glob += '[';
      glob += static_cast<char>(std::tolower(u));
      glob += static_cast<char>(std::toupper(u));
      glob += ']';
    } else {
      // Digits and other characters stay as they are: "mp3" gives "*.[mM][pP]3".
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
    // A null title lets GTK use its default one.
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
    // The callback moves to the heap because it must outlive this call; on_response deletes it.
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
        // A file without a local path gives null and is left out.
        if (path != nullptr) chosen->emplace_back(path);
        g_free(path);
      }
      // The caller owns both the list and the files in it.
      g_slist_free_full(files, g_object_unref);
    }
    // One answer per dialog: later responses find no handler.
    g_signal_handlers_disconnect_by_data(dialog, data);
    (*done)(std::move(chosen));
    delete done;
    // Drops the reference from gtk_file_chooser_native_new, which kept the dialog alive while it
    // was shown.
    g_object_unref(dialog);
  }
};

}  // namespace

#ifdef FC_TEST_AUTOMATION

std::optional<Result<std::vector<std::string>>> test_open_files(const EnvLookup& env) {
  const std::optional<std::string> text = env("FC_TEST_OPEN_FILES");
  if (!text || text->empty()) return std::nullopt;
  using Paths = Result<std::vector<std::string>>;
  const Paths unusable = fail("FC_TEST_OPEN_FILES is not a JSON list of paths");
  // With exceptions off, malformed text gives a discarded value, which the array test below turns
  // away.
  const nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
  if (!value.is_array()) return unusable;
  std::vector<std::string> paths;
  for (const auto& item : value) {
    // One bad item fails the whole list; the good ones are not used alone.
    if (!item.is_string() || item.get_ref<const std::string&>().empty()) return unusable;
    paths.push_back(item.get<std::string>());
  }
  return Paths(std::move(paths));
}

namespace {

// Ignores the request and the parent; each open() gives the same answer.
class CannedFileDialogs final : public FileDialogs {
 public:
  explicit CannedFileDialogs(Result<std::vector<std::string>> paths) : paths_(std::move(paths)) {}

  void open(const OpenDialogRequest&, GtkWindow*, OpenDialogDone done) override {
    OpenDialogAnswer answer = std::optional<std::vector<std::string>>();
    if (!paths_.ok()) {
      answer = fail(paths_.error());
    } else if (!paths_.value().empty()) {
      // Copied, not moved, since later calls need the paths again.
      answer = std::optional<std::vector<std::string>>(paths_.value());
    }
    // Answered from the loop, like a real dialog: never inside the caller.
    auto* pending = new std::pair<OpenDialogDone, OpenDialogAnswer>(std::move(done), std::move(answer));
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
          auto* p = static_cast<std::pair<OpenDialogDone, OpenDialogAnswer>*>(data);
          p->first(std::move(p->second));
          // Ends the source after one run; the destroy notifier then frees the pair.
          return G_SOURCE_REMOVE;
        },
        pending, [](gpointer data) { delete static_cast<std::pair<OpenDialogDone, OpenDialogAnswer>*>(data); });
  }

 private:
  Result<std::vector<std::string>> paths_;
};

}  // namespace

std::shared_ptr<FileDialogs> canned_file_dialogs(Result<std::vector<std::string>> paths) {
  return std::make_shared<CannedFileDialogs>(std::move(paths));
}

std::shared_ptr<FileDialogs> gtk_file_dialogs() {
  if (auto canned = test_open_files(process_env())) return canned_file_dialogs(std::move(*canned));
  return std::make_shared<GtkFileDialogs>();
}

#else

std::shared_ptr<FileDialogs> gtk_file_dialogs() { return std::make_shared<GtkFileDialogs>(); }

#endif  // FC_TEST_AUTOMATION

}  // namespace fc::platform
