// A stand-in for the shell's injected internals object, for tests.
import { vi } from "vitest";
import type { FcInternals } from "./internals";

export interface FakeShell extends FcInternals {
  invoke: ReturnType<typeof vi.fn<FcInternals["invoke"]>>;
  /** Calls a registered callback the way the native side does. */
  deliver(id: number, payload: unknown): void;
  /** Delivers `payload` to every listener of `event`, as an emitted event. */
  emitEvent(event: string, payload: unknown): void;
  /** Answers of commands by name (a function gets the arguments). */
  answers: Record<string, unknown>;
}

export function installFakeShell(label = "main"): FakeShell {
  const callbacks = new Map<number, (payload: unknown) => void>();
  const listeners: { event: string; handler: number; id: number }[] = [];
  let nextCallback = 0;
  let nextEvent = 0;
  const fake: FakeShell = {
    answers: {},
    invoke: vi.fn<FcInternals["invoke"]>(async (cmd, args) => {
      if (cmd === "event|listen") {
        nextEvent += 1;
        listeners.push({ event: String(args.event), handler: Number(args.handler), id: nextEvent });
        return nextEvent;
      }
      if (cmd === "event|unlisten") {
        const i = listeners.findIndex((l) => l.id === args.eventId);
        if (i >= 0) listeners.splice(i, 1);
        return null;
      }
      const answer = fake.answers[cmd];
      if (typeof answer === "function") return (answer as (a: unknown) => unknown)(args);
      return answer ?? null;
    }),
    transformCallback: vi.fn<FcInternals["transformCallback"]>((cb) => {
      nextCallback += 1;
      callbacks.set(nextCallback, cb);
      return nextCallback;
    }),
    unregisterCallback: vi.fn<FcInternals["unregisterCallback"]>((id) => {
      callbacks.delete(id);
    }),
    metadata: { currentWindow: { label }, currentWebview: { label } },
    deliver(id, payload) {
      callbacks.get(id)?.(payload);
    },
    emitEvent(event, payload) {
      for (const l of listeners.filter((x) => x.event === event)) {
        callbacks.get(l.handler)?.({ event, id: l.id, payload });
      }
    },
  };
  window.__FC_INTERNALS__ = fake;
  return fake;
}

export function removeFakeShell(): void {
  delete window.__FC_INTERNALS__;
}

/**
 * Retries `check` until it passes. The limit is generous on purpose: it only
 * ends a test that would otherwise hang, and a busy machine may take long.
 */
export async function waitUntil<T>(check: () => T): Promise<T> {
  return vi.waitFor(check, { timeout: 30_000, interval: 5 });
}
