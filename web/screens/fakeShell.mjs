// A stand-in for the desktop shell's injected internals object, for screen
// tests of views that work only inside the shell (the ZIP import's file
// dialog and dropped files, folders shown in the file manager). Its worker commands go to the development
// bridge the page is served with, so the stand-in worker answers as it does
// for the plain page; the file dialog answers what the test queued, a
// folder to show is noted and a drop delivers the shell's drag events. The cloud commands fail as they do
// for a computer that is offline; any other native command fails and is
// noted as missing.

/** The script installed in the page before any of its own runs. */
function installFakeShell() {
  const callbacks = new Map();
  const listeners = [];
  let nextCallback = 0;
  let nextListener = 0;
  let source = null;
  let opened = null;

  const deliver = (event, payload) => {
    for (const listener of listeners.filter((l) => l.event === event)) {
      callbacks.get(listener.handler)?.({ event, id: listener.id, payload });
    }
  };

  // The worker's events come over the bridge's event stream.
  const workerEvents = () => {
    if (opened === null) {
      source = new EventSource("/bridge/events");
      for (const name of ["worker://message", "worker://exit"]) {
        source.addEventListener(name, (message) => {
          try {
            deliver(name, JSON.parse(String(message.data)));
          } catch {
            // Not JSON: dropped, as the shell would never send it.
          }
        });
      }
      opened = new Promise((resolve) => source.addEventListener("open", () => resolve(), { once: true }));
    }
    return opened;
  };

  const post = async (route, body) => {
    const answer = await fetch(`/bridge/${route}`, {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify(body),
    });
    if (!answer.ok) throw (await answer.text()) || `HTTP ${answer.status}`;
    return null;
  };

  const control = {
    /** What the next file dialogs answer, in order (null: cancelled). */
    picks: [],
    /** The options of every file dialog opened. */
    dialogs: [],
    /** The arguments of every reveal in the file manager. */
    revealed: [],
    /** Native commands the page called that this stand-in does not have. */
    missing: [],
    /** Files dragged onto the window and dropped. */
    drop(paths) {
      const position = { x: 400, y: 300 };
      deliver("shell://drag-enter", { paths, position });
      deliver("shell://drag-over", { position });
      deliver("shell://drag-drop", { paths, position });
    },
    /** Files dragged over the window (and, with `leave`, away again). */
    hover(leave = false) {
      const position = { x: 400, y: 300 };
      deliver("shell://drag-enter", { paths: [], position });
      deliver("shell://drag-over", { position });
      if (leave) deliver("shell://drag-leave", { position });
    },
  };
  window.__screenShell = control;

  window.__FC_INTERNALS__ = {
    metadata: { currentWindow: { label: "main" }, currentWebview: { label: "main" } },
    transformCallback(callback, once) {
      nextCallback += 1;
      const id = nextCallback;
      callbacks.set(id, (payload) => {
        if (once) callbacks.delete(id);
        callback(payload);
      });
      return id;
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
    async invoke(cmd, args = {}) {
      switch (cmd) {
        case "event|listen": {
          const event = String(args.event);
          if (event.startsWith("worker://")) await workerEvents();
          nextListener += 1;
          listeners.push({ event, handler: Number(args.handler), id: nextListener });
          return nextListener;
        }
        case "event|unlisten": {
          const at = listeners.findIndex((l) => l.id === args.eventId);
          if (at >= 0) listeners.splice(at, 1);
          return null;
        }
        case "worker_request":
          return post("request", { line: args.line });
        case "worker_restart":
          return post("restart", {});
        case "worker_alive":
          return true;
        case "plugin:opener|reveal_item_in_dir":
          control.revealed.push(args);
          return null;
        case "plugin:dialog|open":
          control.dialogs.push(args.options);
          return control.picks.length > 0 ? control.picks.shift() : null;
        default:
          if (cmd.startsWith("cloud_")) throw { code: "OFFLINE", retryable: true };
          control.missing.push(cmd);
          throw `command ${cmd} is not available in the screen tests' shell`;
      }
    },
  };
}

/** Installs the stand-in shell in every page of `context` that opens from now on. */
export async function useFakeShell(context) {
  await context.addInitScript(installFakeShell);
}
