/*
 * Offers the open dialog to the page. The "open" function first checks the page's options in full,
 * and a bad one rejects the call before a dialog appears. The dialog's answer comes back through a
 * callback, which shapes it to what the page asked for: a list, a single path or null.
 */
#include "shell/plugins/dialog_plugin.h"

#include <cctype>

#include "shell/plugins/host.h"

namespace fc::shell::plugins {

namespace {

// Takes the bare extension: "png" passes, while ".png", "*" and "tar.gz" fail on their
// punctuation. The cast is needed because isalnum() is undefined for negative char values.
bool plain_extension(const std::string& ext) {
  if (ext.empty() || ext.size() > 32) return false;
  for (char c : ext)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

bool has_nul(const std::string& s) { return s.find('\0') != std::string::npos; }

}  // namespace

// An option that is absent or null keeps the request's default; one of the wrong type is an error
// that names the field. Fields not looked up here are ignored.
Result<platform::OpenDialogRequest> parse_open_options(const Invocation& inv) {
  auto options = arg_options(inv, "options");
  if (!options) return fail(options.error());
  const nlohmann::json& o = options.value();
  auto bad = [&inv](const std::string& what, const std::string& why) {
    return fail(invalid_args_text("options", inv.name, what + ": " + why));
  };
  platform::OpenDialogRequest r;
  for (auto [field, target] : {std::pair{"multiple", &r.multiple}, std::pair{"directory", &r.directory}}) {
    auto it = o.find(field);
    if (it == o.end() || it->is_null()) continue;
    if (!it->is_boolean()) return bad(field, "expected a boolean");
    *target = it->get<bool>();
  }
  if (auto it = o.find("title"); it != o.end() && !it->is_null()) {
    if (!it->is_string() || has_nul(it->get<std::string>())) return bad("title", "expected a string");
    r.title = it->get<std::string>();
  }
  if (auto it = o.find("defaultPath"); it != o.end() && !it->is_null()) {
    if (!it->is_string() || has_nul(it->get<std::string>()) || it->get<std::string>().front() != '/')
      return bad("defaultPath", "expected an absolute path");
    r.default_path = it->get<std::string>();
  }
  if (auto it = o.find("filters"); it != o.end() && !it->is_null()) {
    if (!it->is_array()) return bad("filters", "expected a list");
    for (const auto& f : *it) {
      auto name = f.is_object() ? f.find("name") : f.end();
      auto exts = f.is_object() ? f.find("extensions") : f.end();
      // The order of these tests matters: the iterators are dereferenced only after the comparison
      // with end() has shown that the field exists.
      if (!f.is_object() || name == f.end() || !name->is_string() || has_nul(name->get<std::string>()) ||
          exts == f.end() || !exts->is_array())
        return bad("filters", "each filter needs a name and a list of extensions");
      platform::FileFilter filter{name->get<std::string>(), {}};
      for (const auto& e : *exts) {
        if (!e.is_string() || !plain_extension(e.get<std::string>()))
          return bad("filters", "an extension is letters, digits, \"_\" and \"-\" only");
        filter.extensions.push_back(e.get<std::string>());
      }
      if (filter.extensions.empty()) return bad("filters", "a filter needs at least one extension");
      r.filters.push_back(std::move(filter));
    }
  }
  return r;
}

Plugin dialog_plugin(std::shared_ptr<platform::FileDialogs> dialogs) {
  Plugin p{"dialog", nlohmann::json::object(), {}};
  // The callback takes copies of the responder and the flag, because `inv` is only a reference and
  // may be gone when the user answers.
  p.functions["open"] = [dialogs](Invocation& inv, const CallSource& source) {
    auto request = parse_open_options(inv);
    if (!request) return inv.responder.reject(request.error());
    auto host = host_of(inv.app);
    GtkWindow* parent = host ? host->window(source.window_label) : nullptr;
    const bool multiple = request->multiple;
    Responder responder = inv.responder;
    dialogs->open(request.value(), parent, [responder, multiple](platform::OpenDialogAnswer answer) {
      if (!answer) return responder.reject(answer.error());
      const auto& chosen = answer.value();
      // No choice resolves to null and is not an error. With `multiple` the page gets a list even
      // for one file; otherwise it gets the first path alone.
      if (!chosen) return responder.resolve(nullptr);
      if (multiple) return responder.resolve(*chosen);
      if (chosen->empty()) return responder.resolve(nullptr);
      responder.resolve(chosen->front());
    });
  };
  return p;
}

}  // namespace fc::shell::plugins
