// A stand-in for the shell's bindings in tests: records the request lines the
// transport sends and delivers worker lines and the exit event on demand.

import { vi } from "vitest";
import type { ShellBindings, ShellEvent } from "../shellBindings";

export interface SentRequest {
  v: number;
  id: string;
  method: string;
  params: Record<string, unknown>;
}

export interface FakeShellOptions {
  /** Answer of `worker_request`; a rejected promise makes the command fail. */
  request?: (line: string) => Promise<unknown>;
  /** Answer of each `listen`; resolves at once by default. */
  listen?: (event: string) => Promise<void>;
}

export function fakeShell(options: FakeShellOptions = {}) {
  const handlers = new Map<string, (event: ShellEvent<unknown>) => void>();
  const lines: string[] = [];

  const invoke = vi.fn(async (cmd: string, args: Record<string, unknown> = {}): Promise<unknown> => {
    if (cmd === "worker_request") {
      const line = String(args.line);
      lines.push(line);
      return options.request ? options.request(line) : null;
    }
    if (cmd === "worker_alive") return true;
    if (cmd === "worker_restart") return null;
    throw `Command ${cmd} not found`;
  });

  const listen = vi.fn(async (event: string, handler: (event: ShellEvent<unknown>) => void) => {
    if (options.listen) await options.listen(event);
    handlers.set(event, handler);
    return () => {
      handlers.delete(event);
    };
  });

  const bindings: ShellBindings = {
    invoke: invoke as ShellBindings["invoke"],
    listen: listen as ShellBindings["listen"],
  };

  function deliver(event: string, payload: unknown) {
    handlers.get(event)?.({ event, id: 7, payload });
  }

  return {
    bindings,
    invoke,
    listen,
    lines,
    /** The parsed request lines sent so far. */
    sent(): SentRequest[] {
      return lines.map((line) => JSON.parse(line) as SentRequest);
    },
    last(): SentRequest {
      const all = lines.map((line) => JSON.parse(line) as SentRequest);
      return all[all.length - 1];
    },
    /** One worker output line, as the shell delivers it. */
    line(text: string) {
      deliver("worker://message", text);
    },
    message(value: unknown) {
      deliver("worker://message", JSON.stringify(value));
    },
    respond(id: string, result: unknown) {
      deliver("worker://message", JSON.stringify({ type: "response", id, ok: true, result }));
    },
    fail(id: string, error: unknown) {
      deliver("worker://message", JSON.stringify({ type: "response", id, ok: false, error }));
    },
    exit(code: number | null) {
      deliver("worker://exit", code);
    },
  };
}

/** Lets pending promise callbacks run. */
export async function flush(): Promise<void> {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
}
