// A stand-in for the desktop shell's injected internals object, for screen
// tests of views that work only inside the shell (the ZIP import's file
// dialog and dropped files, folders shown in the file manager). Its worker commands go to the development
// bridge the page is served with, so the stand-in worker answers as it does
// for the plain page; the file dialog answers what the test queued, a
// folder to show is noted and a drop delivers the shell's drag events. The cloud commands fail as they do
// for a computer that is offline; any other native command fails and is
// noted as missing.
//
// With `updater` the shell's updater is there too, scripted by the test step
// by step: each check waits until the test answers it, a download sends the
// progress events the test sends and ends as the test says, and stopping
// the worker and relaunching are only noted. With `programWorker` the worker
// looks as the program runs it: its snapshots no longer say that it is the
// development bridge's simulated one.

/** The script installed in the page before any of its own runs. */
function installFakeShell({ updater = false, programWorker = false } = {}) {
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

  // The ids of the page's snapshot requests, while their answers are due.
  const snapshotIds = new Set();
  const asProgramRuns = (name, payload) => {
    if (!programWorker || name !== "worker://message") return payload;
    try {
      const line = JSON.parse(payload);
      if (line?.type !== "response" || !snapshotIds.delete(line.id) || typeof line.result !== "object") return payload;
      return JSON.stringify({ ...line, result: { ...line.result, fake: false } });
    } catch {
      return payload;
    }
  };

  // The worker's events come over the bridge's event stream.
  const workerEvents = () => {
    if (opened === null) {
      source = new EventSource("/bridge/events");
      for (const name of ["worker://message", "worker://exit"]) {
        source.addEventListener(name, (message) => {
          try {
            deliver(name, asProgramRuns(name, JSON.parse(String(message.data))));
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

  // The shell's updater, answering only what the test tells it.
  const update = {
    /** How many checks the page has made. */
    checks: 0,
    /** The checks waiting for their answers, oldest first. */
    pendingChecks: [],
    /**
     * The download under way: its progress callback and how it ends. Until
     * its "Finished" event a cancellation stops it (it fails as cancelled);
     * after it the shell installs, and a cancellation comes too late.
     */
    download: null,
    /** The native commands of an update, in the order the page called them. */
    calls: [],
    /** What "worker_stop" or "plugin:process|restart" fails with, by command; absent: they succeed. */
    failing: {},
    /**
     * Answers the oldest waiting check: null (nothing newer), an offer
     * {version, date, notes}, or {fail: text} for a failed check.
     */
    answerCheck(answer) {
      const pending = update.pendingChecks.shift();
      if (pending === undefined) throw new Error("no check is waiting");
      if (answer !== null && typeof answer.fail === "string") {
        pending.reject(answer.fail);
        return;
      }
      pending.resolve(
        answer === null
          ? null
          : {
              version: answer.version,
              currentVersion: "2026.1028.3",
              date: answer.date ?? null,
              notes: answer.notes ?? null,
              rawJson: { ...answer },
            },
      );
    },
    /** Sends a progress event of the download, as the shell sends it. */
    send(event) {
      if (update.download === null) throw new Error("no download is under way");
      callbacks.get(update.download.channel)?.(event);
    },
    started(contentLength = null) {
      update.send({ type: "Started", contentLength });
    },
    progress(chunkLength) {
      update.send({ type: "Progress", chunkLength });
    },
    finished() {
      update.send({ type: "Finished" });
      update.download.installing = true;
    },
    /** Ends the download: installed, or failed with `failure`. */
    end(failure = null) {
      const download = update.download;
      if (download === null) throw new Error("no download is under way");
      update.download = null;
      if (failure === null) download.resolve(null);
      else download.reject(failure);
    },
  };
  if (updater) control.updater = update;

  const updaterCommand = (cmd, args) => {
    switch (cmd) {
      case "plugin:updater|check":
        update.checks += 1;
        return new Promise((resolve, reject) => update.pendingChecks.push({ resolve, reject }));
      case "plugin:updater|download_and_install":
        if (update.download !== null) throw "a download is already under way";
        return new Promise((resolve, reject) => {
          update.download = { channel: args.onEvent.__channel, resolve, reject, installing: false };
        });
      case "plugin:updater|cancel":
        if (update.download === null || update.download.installing) return false;
        update.end("the download was cancelled");
        return true;
      default:
        // "worker_stop" and "plugin:process|restart": noted only, the page stays.
        if (cmd in update.failing) throw update.failing[cmd];
        return null;
    }
  };
  const UPDATE_COMMANDS = [
    "plugin:updater|check",
    "plugin:updater|download_and_install",
    "plugin:updater|cancel",
    "worker_stop",
    "plugin:process|restart",
  ];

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
    async invoke(cmd, rawArgs = {}) {
      // As the shell reads them: channels become their callback ids.
      const args = JSON.parse(JSON.stringify(rawArgs));
      if (updater && cmd === "worker_request") {
        const line = JSON.parse(args.line);
        if (line.method === "telemetry.record") update.calls.push({ cmd, method: line.method, params: line.params });
      }
      if (programWorker && cmd === "worker_request") {
        const line = JSON.parse(args.line);
        if (line.method === "app.snapshot") snapshotIds.add(line.id);
      }
      if (updater && UPDATE_COMMANDS.includes(cmd)) {
        update.calls.push({ cmd });
        return updaterCommand(cmd, args);
      }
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

/**
 * Installs the stand-in shell in every page of `context` that opens from now on.
 *   updater: the shell's updater, scripted through `window.__screenShell.updater`
 *   programWorker: the worker's snapshots say it is not the simulated one
 */
export async function useFakeShell(context, { updater = false, programWorker = false } = {}) {
  await context.addInitScript(installFakeShell, { updater, programWorker });
}
