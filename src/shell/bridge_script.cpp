/*
 * Builds the page's bridge by filling origin, key and window label into a fixed script. That
 * script stops early on another origin or without the fc message handler. Its invoke posts
 * command, arguments and key as one JSON text, and settles its promise from the parsed answer:
 * value when ok, otherwise error. Callbacks stay in a map under ids counted from 1, through which
 * runCallback and runCallbacks reach them.
 */
#include "shell/bridge_script.h"

#include <nlohmann/json.hpp>

#include "shell/origin.h"

namespace fc::shell {

std::string bridge_script(const std::string& key, const std::string& window_label) {
  const std::string origin = page_origin();
  // The script takes postMessage, stringify and parse at the start, so a page that replaces them
  // later does not change invoke. A once callback leaves the map before it runs.
  std::string s = R"JS((function () {
  "use strict";
  if (window.location.protocol + "//" + window.location.host !== %ORIGIN%) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fc;
  if (!handler) return;
  var post = handler.postMessage.bind(handler);
  var stringify = JSON.stringify, parse = JSON.parse;
  var key = %KEY%;
  var callbacks = new Map();
  var nextId = 1;
  function transformCallback(cb, once) {
    var id = nextId++;
    callbacks.set(id, { cb: cb, once: !!once });
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  function runCallback(handlerId, eventId, body) {
    var entry = callbacks.get(handlerId);
    if (!entry) return;
    if (entry.once) callbacks.delete(handlerId);
    if (body && typeof body === "object" && "event" in body) body = { event: body.event, id: eventId, payload: body.payload };
    entry.cb(body);
  }
  // Calls handed over as one list, four items per call: handler, listener
  // id, event and payload. A callback that throws ends its own call only.
  function runCallbacks(list) {
    for (var i = 0; i < list.length; i += 4) {
      try { runCallback(list[i], list[i + 1], { event: list[i + 2], payload: list[i + 3] }); } catch (e) {}
    }
  }
  function invoke(cmd, args) {
    var text;
    try { text = stringify({ cmd: String(cmd), args: args == null ? {} : args, key: key }); }
    catch (e) { return Promise.reject(String(e)); }
    return post(text).then(function (answer) {
      var a = parse(answer);
      if (a.ok) return a.value;
      throw a.error;
    });
  }
  var label = %LABEL%;
  Object.defineProperty(window, "__FC_INTERNALS__", {
    value: Object.freeze({
      invoke: invoke,
      transformCallback: transformCallback,
      unregisterCallback: unregisterCallback,
      runCallback: runCallback,
      runCallbacks: runCallbacks,
      metadata: Object.freeze({
        currentWindow: Object.freeze({ label: label }),
        currentWebview: Object.freeze({ label: label })
      })
    }),
    writable: false,
    configurable: false,
    enumerable: false
  });
})();
)JS";
  auto replace = [&s](const std::string& what, const std::string& with) {
    // The search goes on after the inserted text, so a value that contains its own token cannot
    // loop forever.
    for (auto pos = s.find(what); pos != std::string::npos; pos = s.find(what, pos + with.size()))
      s.replace(pos, what.size(), with);
  };
  // dump adds the quotes and escapes, so the tokens stand bare in the template. The label goes
  // last: one that reads "%KEY%" stays as it is.
  replace("%ORIGIN%", nlohmann::json(origin).dump());
  replace("%KEY%", nlohmann::json(key).dump());
  replace("%LABEL%", nlohmann::json(window_label).dump());
  return s;
}

}  // namespace fc::shell
