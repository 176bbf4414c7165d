// A pace timer whose time moves only when a test says so.

import type { PaceTimer } from "../pacer";

export interface ManualTimer extends PaceTimer {
  /** Moves the clock on by `ms`, running every call that falls due, in order. */
  advance(ms: number): void;
  /** Calls waiting to be run. */
  readonly pending: number;
}

export function manualTimer(): ManualTimer {
  let now = 0;
  let serial = 0;
  const calls = new Map<number, { at: number; fn: () => void }>();
  return {
    now: () => now,
    later(fn, ms) {
      const id = ++serial;
      calls.set(id, { at: now + Math.max(0, ms), fn });
      return () => {
        calls.delete(id);
      };
    },
    advance(ms) {
      const end = now + ms;
      for (;;) {
        let next: [number, { at: number; fn: () => void }] | undefined;
        for (const entry of calls)
          if (entry[1].at <= end && (next === undefined || entry[1].at < next[1].at)) next = entry;
        if (next === undefined) break;
        calls.delete(next[0]);
        now = next[1].at;
        next[1].fn();
      }
      now = end;
    },
    get pending() {
      return calls.size;
    },
  };
}
