/*
 * Turns GTK's drag signals on a web view into the shell's drag events. The first motion of a file
 * drag asks for the URI list, and the enter event waits until on_data() receives it; later motions
 * then report "over". A leave is held until the main loop is idle, since a drop also begins with
 * one, and a drop asks for the data again before it is reported. One DragState per view carries
 * all this between the signals, and a hook run ahead of them switches WebKit's own handlers off or
 * on.
 */
#include "shell/plugins/drag_drop.h"

#include <gtk/gtk.h>

#include <vector>

namespace fc::shell::plugins {

std::vector<std::string> paths_from_uri_list(std::string_view text) {
  std::vector<std::string> paths;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string line(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\0')) line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    char* host = nullptr;
    char* path = g_filename_from_uri(line.c_str(), &host, nullptr);
    // A file of another computer is no path here.
    const bool local = host == nullptr || std::string_view(host) == "localhost";
    if (path != nullptr && local) paths.emplace_back(path);
    g_free(path);
    g_free(host);
  }
  return paths;
}

// A null `paths` leaves the field out, while an empty list is still written as [].
nlohmann::json drag_payload(const std::vector<std::string>* paths, double x, double y) {
  nlohmann::json payload = {{"position", {{"x", x}, {"y", y}}}};
  if (paths != nullptr) payload["paths"] = *paths;
  return payload;
}

namespace {

// What the next data reply is for; Nothing means that on_data() has no event to send for it.
enum class Want { Nothing, Enter, Drop };

struct DragState {
  EmitFn emit;
  // WebKit's own drag handlers on the view: held back during a file drag
  // from outside, so that only the shell answers it.
  std::vector<gulong> webkit_handlers;
  GObject* view = nullptr;
  bool webkit_blocked = false;
  GdkDragContext* context = nullptr;  // the file drag in progress
  Want want = Want::Nothing;
  bool entered = false;
  double x = 0;
  double y = 0;
  guint leave_source = 0;

  // Does nothing for the context already held, so `entered` survives from the motions to the drop.
  // The reference keeps the context alive between signals, so its address can be compared safely
  // with later ones.
  void hold(GdkDragContext* ctx) {
    if (context == ctx) return;
    release();
    context = GDK_DRAG_CONTEXT(g_object_ref(ctx));
    entered = false;
    want = Want::Nothing;
  }
  // GLib counts blocks per handler, so the early return is needed: blocking twice and unblocking
  // once would leave WebKit's handlers off.
  void hold_back_webkit(bool hold) {
    if (hold == webkit_blocked) return;
    webkit_blocked = hold;
    for (gulong id : webkit_handlers) {
      if (hold) g_signal_handler_block(view, id);
      else g_signal_handler_unblock(view, id);
    }
  }
  // The pending idle call holds a raw pointer to this state, so it must be removed before the
  // state is reset or deleted.
  void release() {
    hold_back_webkit(false);
    if (leave_source != 0) g_source_remove(leave_source);
    leave_source = 0;
    if (context != nullptr) g_object_unref(context);
    context = nullptr;
    want = Want::Nothing;
    entered = false;
  }
  ~DragState() {
    webkit_blocked = false;  // the view is going away with its handlers
    release();
  }
};

GdkAtom uri_list_atom() { return gdk_atom_intern_static_string("text/uri-list"); }

// A drag of files from another program (drags from inside the page carry a
// source widget of ours and are WebKit's).
bool is_file_drag(GdkDragContext* ctx) {
  if (gtk_drag_get_source_widget(ctx) != nullptr) return false;
  for (GList* t = gdk_drag_context_list_targets(ctx); t != nullptr; t = t->next)
    if (GDK_POINTER_TO_ATOM(t->data) == uri_list_atom()) return true;
  return false;
}

// A motion after a leave means that the drag is still here, so the waiting leave is cancelled.
// Until the data has come, motions only update the position, which the enter event then uses.
gboolean on_motion(GtkWidget* widget, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  auto* s = static_cast<DragState*>(data);
  if (!is_file_drag(ctx)) return FALSE;
  if (s->leave_source != 0) {
    g_source_remove(s->leave_source);
    s->leave_source = 0;
  }
  s->x = x;
  s->y = y;
  if (s->context != ctx) {
    s->hold(ctx);
    s->want = Want::Enter;
    gtk_drag_get_data(widget, ctx, uri_list_atom(), time);
  } else if (s->entered) {
    s->emit(kDragOverEvent, drag_payload(nullptr, s->x, s->y));
  }
  gdk_drag_status(ctx, GDK_ACTION_COPY, time);
  return TRUE;
}

gboolean on_leave_later(gpointer data) {
  auto* s = static_cast<DragState*>(data);
  // Cleared first, so that release() does not try to remove the source that is just running.
  s->leave_source = 0;
  if (s->entered) s->emit(kDragLeaveEvent, drag_payload(nullptr, s->x, s->y));
  s->release();
  return G_SOURCE_REMOVE;
}

void on_leave(GtkWidget* widget, GdkDragContext* ctx, guint, gpointer data) {
  auto* s = static_cast<DragState*>(data);
  if (s->context == nullptr || ctx != s->context) return;
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // A drop is announced by a leave just before it: wait and see.
  if (s->leave_source == 0) s->leave_source = g_idle_add(&on_leave_later, s);
}

// Cancelling the waiting leave keeps the drag's state for the drop. If the data for the enter
// event is still on its way, `want` changes to Drop, the first reply sends both enter and drop,
// and the second finds no context and is ignored.
gboolean on_drop(GtkWidget* widget, GdkDragContext* ctx, gint x, gint y, guint time, gpointer data) {
  auto* s = static_cast<DragState*>(data);
  if (!is_file_drag(ctx)) return FALSE;
  if (s->leave_source != 0) {
    g_source_remove(s->leave_source);
    s->leave_source = 0;
  }
  s->hold(ctx);
  s->x = x;
  s->y = y;
  s->want = Want::Drop;
  gtk_drag_get_data(widget, ctx, uri_list_atom(), time);
  return TRUE;
}

void on_data(GtkWidget* widget, GdkDragContext* ctx, gint, gint, GtkSelectionData* selection, guint, guint time,
             gpointer data) {
  auto* s = static_cast<DragState*>(data);
  if (s->context == nullptr || ctx != s->context) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  if (s->want == Want::Nothing) return;
  std::vector<std::string> paths;
  const gint length = gtk_selection_data_get_length(selection);
  const guchar* bytes = gtk_selection_data_get_data(selection);
  if (bytes != nullptr && length > 0)
    paths =
        paths_from_uri_list(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
  // The page sees an enter before a drop even when the drop came first. If no data could be read,
  // the events still go out, with an empty list.
  if (!s->entered) {
    s->entered = true;
    s->emit(kDragEnterEvent, drag_payload(&paths, s->x, s->y));
  }
  if (s->want == Want::Drop) {
    s->emit(kDragDropEvent, drag_payload(&paths, s->x, s->y));
    // Reports success without asking the source to delete its files, and comes before release(),
    // which gives up our reference to the context.
    gtk_drag_finish(ctx, TRUE, FALSE, time);
    s->release();
    return;
  }
  s->want = Want::Nothing;
}

constexpr const char* kStateKey = "fc-drag-state";
constexpr const char* kDragSignals[] = {"drag-motion", "drag-leave", "drag-drop", "drag-data-received"};

// Runs before any handler of a drag-motion or drag-drop emission: decides
// whether WebKit's handlers take part in it.
gboolean before_drag_handlers(GSignalInvocationHint*, guint n, const GValue* params, gpointer) {
  // The hook sees these signals for every widget in the process, so those without a drag state are
  // passed over. Returning TRUE keeps the hook installed.
  if (n < 2 || !G_VALUE_HOLDS_OBJECT(&params[0]) || !G_VALUE_HOLDS_OBJECT(&params[1])) return TRUE;
  auto* s = static_cast<DragState*>(g_object_get_data(G_OBJECT(g_value_get_object(&params[0])), kStateKey));
  if (s == nullptr) return TRUE;
  s->hold_back_webkit(is_file_drag(GDK_DRAG_CONTEXT(g_value_get_object(&params[1]))));
  return TRUE;
}

// Each handler found is blocked so that the next search, which skips blocked ones, finds another.
// All are unblocked again at the end.
std::vector<gulong> handlers_of(GObject* object) {
  std::vector<gulong> ids;
  for (const char* name : kDragSignals) {
    const guint signal = g_signal_lookup(name, GTK_TYPE_WIDGET);
    for (;;) {
      const gulong id =
          g_signal_handler_find(object, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED),
                                signal, 0, nullptr, nullptr, nullptr);
      if (id == 0) break;
      g_signal_handler_block(object, id);
      ids.push_back(id);
    }
  }
  for (gulong id : ids) g_signal_handler_unblock(object, id);
  return ids;
}

}  // namespace

// Call once per view: the view's data owns the state, and setting it again would delete the one
// that the first handlers use.
void attach_drag_drop(GtkWidget* view, EmitFn emit) {
  static const bool hooked = [] {
    for (const char* name : {"drag-motion", "drag-drop"})
      g_signal_add_emission_hook(g_signal_lookup(name, GTK_TYPE_WIDGET), 0, &before_drag_handlers, nullptr, nullptr);
    return true;
  }();
  (void)hooked;
  auto* state = new DragState{};
  state->emit = std::move(emit);
  state->view = G_OBJECT(view);
  // Must run before the connections below, or the shell's own handlers would be collected and
  // blocked with WebKit's.
  state->webkit_handlers = handlers_of(G_OBJECT(view));
  g_object_set_data_full(G_OBJECT(view), kStateKey, state, [](gpointer p) { delete static_cast<DragState*>(p); });
  g_signal_connect(view, "drag-motion", G_CALLBACK(&on_motion), state);
  g_signal_connect(view, "drag-leave", G_CALLBACK(&on_leave), state);
  g_signal_connect(view, "drag-drop", G_CALLBACK(&on_drop), state);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(&on_data), state);
}

}  // namespace fc::shell::plugins
