// Small timing hooks of the browser checks: a ticking clock and delayed callbacks.

import { useCallback, useEffect, useMemo, useRef, useSyncExternalStore } from "react";

const noSubscription = () => () => {};

/** A clock that reads the time when it starts and at every tick. */
class Clock {
  #now = Date.now();
  readonly #periodMs: number;

  constructor(periodMs: number) {
    this.#periodMs = periodMs;
  }

  readonly now = (): number => this.#now;

  readonly subscribe = (notify: () => void): (() => void) => {
    this.#now = Date.now();
    const timer = setInterval(() => {
      this.#now = Date.now();
      notify();
    }, this.#periodMs);
    return () => clearInterval(timer);
  };
}

/** The current time (ms), refreshed every `periodMs` while `active`. */
export function useClock(active: boolean, periodMs: number): number {
  const clock = useMemo(() => new Clock(periodMs), [periodMs]);
  return useSyncExternalStore(active ? clock.subscribe : noSubscription, clock.now);
}

/**
 * Runs callbacks after a delay; whatever is still waiting when the
 * component goes away is dropped.
 */
export function useLater(): (run: () => void, delayMs: number) => void {
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  useEffect(() => {
    const pending = timers.current;
    return () => {
      for (const timer of pending) clearTimeout(timer);
      pending.clear();
    };
  }, []);
  return useCallback((run: () => void, delayMs: number) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      run();
    }, delayMs);
    timers.current.add(timer);
  }, []);
}
