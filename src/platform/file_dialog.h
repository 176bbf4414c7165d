// The system's file-open dialog.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/env.h"
#include "base/result.h"

typedef struct _GtkWindow GtkWindow;

namespace fc::platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot: "zip"; matched in any letter case
};

struct OpenDialogRequest {
  std::string title;
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
  std::optional<std::string> default_path;  // a folder to start in
};

// The chosen paths, or nullopt when the user cancelled.
using OpenDialogAnswer = Result<std::optional<std::vector<std::string>>>;
using OpenDialogDone = std::function<void(OpenDialogAnswer)>;

class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows an open dialog over `parent` (may be null). Main thread only; the
  // dialog does not block the loop, and `done` runs exactly once, on the
  // main thread, when it is answered.
  virtual void open(const OpenDialogRequest& request, GtkWindow* parent, OpenDialogDone done) = 0;
};

// GtkFileChooserNative (the desktop portal's dialog where there is one).
// In a test build, the dialogs of test_open_files() when it has an answer.
std::shared_ptr<FileDialogs> gtk_file_dialogs();

#ifdef FC_TEST_AUTOMATION
// A test build cannot have a WebDriver session pick files in a native
// dialog, so it takes the answer from its environment instead:
// FC_TEST_OPEN_FILES holds a JSON list of paths that every open dialog
// answers at once ([] answers as a cancelled dialog). Unset or empty: none
// (the real dialog shows); a value that is not a list of non-empty texts
// fails, and every dialog then answers that failure.
std::optional<Result<std::vector<std::string>>> test_open_files(const EnvLookup& env);

// Dialogs that answer `paths` (or the failure) on the main loop's next turn.
std::shared_ptr<FileDialogs> canned_file_dialogs(Result<std::vector<std::string>> paths);
#endif

// "zip" -> "*.[zZ][iI][pP]": a glob that matches the extension in any case.
std::string case_insensitive_pattern(const std::string& extension);

}  // namespace fc::platform
