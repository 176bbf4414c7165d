// The browser checklist's polling: asks the worker at once and then every
// 10 s while anyone listens, and keeps the last answer and whether a check
// is under way. Checks may overlap (the poll does not wait for one in
// flight); the answer that arrives last wins, and a failed check keeps the
// previous answer.

import { PREFLIGHT_INTERVAL, readPreflightResult, type PreflightResult } from "./browserChecks";

export interface PreflightSnapshot {
  /** The last answer, or null before the first one. */
  result: PreflightResult | null;
  /** True while any check is under way. */
  busy: boolean;
}

export class PreflightPoller {
  readonly #ask: () => Promise<unknown>;
  readonly #intervalMs: number;
  readonly #listeners = new Set<() => void>();
  #timer: ReturnType<typeof setInterval> | null = null;
  #inFlight = 0;
  #snapshot: PreflightSnapshot = { result: null, busy: false };

  /** `ask` calls `browser.preflight` and gives its answer, or null after a failure. */
  constructor(ask: () => Promise<unknown>, intervalMs: number = PREFLIGHT_INTERVAL) {
    this.#ask = ask;
    this.#intervalMs = intervalMs;
  }

  readonly snapshot = (): PreflightSnapshot => this.#snapshot;

  /** Listens for changes; the first listener starts the poll, the last one to go stops it. */
  readonly subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    if (this.#timer === null) {
      this.#timer = setInterval(() => void this.check(), this.#intervalMs);
      void this.check();
    }
    return () => {
      this.#listeners.delete(listener);
      if (this.#listeners.size === 0 && this.#timer !== null) {
        clearInterval(this.#timer);
        this.#timer = null;
      }
    };
  };

  /** Checks once now. */
  readonly check = async (): Promise<void> => {
    this.#inFlight += 1;
    this.#publish(this.#snapshot.result);
    let answer: PreflightResult | null;
    try {
      answer = readPreflightResult(await this.#ask());
    } catch {
      answer = null;
    }
    this.#inFlight -= 1;
    this.#publish(answer ?? this.#snapshot.result);
  };

  #publish(result: PreflightResult | null): void {
    this.#snapshot = { result, busy: this.#inFlight > 0 };
    for (const listener of [...this.#listeners]) listener();
  }
}
