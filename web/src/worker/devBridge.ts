// Development stand-in for the shell's worker commands, used when the page
// runs in a plain browser (the Vite dev server). The four operations go over
// HTTP under one base path:
//   GET  <base>/events   server-sent events named "worker://message" and
//                        "worker://exit", each carrying its JSON payload
//   POST <base>/request  {"line": ...}: answered 2xx when written, else the failure text
//   POST <base>/restart  restarts the worker: 2xx, else the failure text
// and the worker counts as alive at all times. Not part of the product.

import type { ShellBindings, ShellEvent, UnlistenFn } from "./shellBindings";

export const DEV_BRIDGE_BASE = "/bridge";

async function post(url: string, body: unknown): Promise<null> {
  const answer = await fetch(url, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  if (!answer.ok) {
    const text = await answer.text().catch(() => "");
    throw text !== "" ? text : `HTTP ${answer.status}`;
  }
  return null;
}

/** Bindings that reach a development bridge server under `base`. */
export function devBindings(base: string = DEV_BRIDGE_BASE): ShellBindings {
  let source: EventSource | null = null;
  let opened: Promise<void> | null = null;

  function connect(): { source: EventSource; opened: Promise<void> } {
    if (source === null || opened === null) {
      const es = new EventSource(`${base}/events`);
      source = es;
      opened = new Promise<void>((resolve) => {
        if (es.readyState === EventSource.OPEN) {
          resolve();
          return;
        }
        es.addEventListener("open", () => resolve(), { once: true });
      });
    }
    return { source, opened };
  }

  return {
    async invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
      switch (cmd) {
        case "worker_request":
          return (await post(`${base}/request`, { line: args.line })) as T;
        case "worker_restart":
          return (await post(`${base}/restart`, {})) as T;
        case "worker_alive":
          return true as T;
        default:
          throw `command ${cmd} is not available outside the desktop shell`;
      }
    },

    async listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn> {
      const { source: es, opened: ready } = connect();
      const onMessage = (message: MessageEvent) => {
        let payload: T;
        try {
          payload = JSON.parse(String(message.data)) as T;
        } catch {
          return;
        }
        handler({ event, id: 0, payload });
      };
      es.addEventListener(event, onMessage as EventListener);
      await ready;
      return () => es.removeEventListener(event, onMessage as EventListener);
    },
  };
}
