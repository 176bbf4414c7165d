// Files dragged from outside onto a web view: the shell's four drag events.
//   "shell://drag-enter" {paths, position: {x, y}}
//   "shell://drag-over"  {position}
//   "shell://drag-drop"  {paths, position}
//   "shell://drag-leave" {position}
// Positions are in the web view's logical pixels. Drags that start inside
// the page stay the page's own.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

typedef struct _GtkWidget GtkWidget;

namespace fc::shell::plugins {

inline constexpr std::string_view kDragEnterEvent = "shell://drag-enter";
inline constexpr std::string_view kDragOverEvent = "shell://drag-over";
inline constexpr std::string_view kDragDropEvent = "shell://drag-drop";
inline constexpr std::string_view kDragLeaveEvent = "shell://drag-leave";

// The local file-system paths of a text/uri-list (other URIs are left out).
std::vector<std::string> paths_from_uri_list(std::string_view text);

// The event payload: {"position": {"x", "y"}} with "paths" when given.
nlohmann::json drag_payload(const std::vector<std::string>* paths, double x, double y);

using EmitFn = std::function<void(std::string_view event, const nlohmann::json& payload)>;

// Handles the GTK drag signals of `view` for file drags from outside and
// reports them through `emit`. Main thread.
void attach_drag_drop(GtkWidget* view, EmitFn emit);

}  // namespace fc::shell::plugins
