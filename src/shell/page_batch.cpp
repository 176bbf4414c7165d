/*
 * Starts a batch's script in a web view and, when WebKit reports its end, tells the queue which
 * window is done, whether or not the script failed.
 */
#include "shell/page_batch.h"

#include <string>
#include <utility>

namespace fc::shell {

void run_batch(WebKitWebView* view, std::weak_ptr<ScriptQueue> queue, ScriptQueue::Batch batch) {
  struct Running {
    std::weak_ptr<ScriptQueue> queue;
    std::string window;
  };
  webkit_web_view_evaluate_javascript(
      view, batch.script.data(), static_cast<gssize>(batch.script.size()), nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Running> running(static_cast<Running*>(data));
        GError* error = nullptr;
        if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error))
          g_object_unref(value);
        g_clear_error(&error);
        // The weak pointer lets the queue go away while the script runs; the report is then
        // dropped.
        if (auto q = running->queue.lock()) q->finished(running->window);
      },
      new Running{std::move(queue), std::move(batch.window)});
}

}  // namespace fc::shell
