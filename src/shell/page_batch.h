// Running a batch of the script queue in a web view.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>

#include "shell/script_queue.h"

namespace fc::shell {

// Runs `batch` in the page of `view` and tells `queue`, when it is still
// there, once the page has run it (or could not). Main thread.
void run_batch(WebKitWebView* view, std::weak_ptr<ScriptQueue> queue, ScriptQueue::Batch batch);

}  // namespace fc::shell
