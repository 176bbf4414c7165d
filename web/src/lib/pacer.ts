// Shows the latest of a fast stream of values at a bounded rate. Each value
// shown costs the page a rendering update, and without a GPU every frame is
// painted and composited on the processor: a progress line that changed with
// every downloaded page kept more than a core busy. A person reads such a
// line a value or so a second; the last value is never lost.

/** The clock and timer a pacer runs on; tests hand in one they drive. */
export interface PaceTimer {
  /** Milliseconds on a clock that never goes back. */
  now(): number;
  /** Calls `fn` after `ms`; the answered function cancels the call. */
  later(fn: () => void, ms: number): () => void;
}

export const realPaceTimer: PaceTimer = {
  now: () => performance.now(),
  later: (fn, ms) => {
    const id = setTimeout(fn, ms);
    return () => clearTimeout(id);
  },
};

/**
 * Hands values to `show` at most once every `intervalMs`. A value pushed
 * when the last one shown is at least that old is shown at once; else it
 * waits for the end of the interval, and a later push takes its place.
 */
export class Pacer<T> {
  readonly #show: (value: T) => void;
  readonly #intervalMs: number;
  readonly #timer: PaceTimer;
  #shownAt = Number.NEGATIVE_INFINITY;
  #waiting: { value: T } | null = null;
  #cancelTimer: (() => void) | null = null;

  constructor(show: (value: T) => void, intervalMs: number, timer: PaceTimer = realPaceTimer) {
    this.#show = show;
    this.#intervalMs = intervalMs;
    this.#timer = timer;
  }

  push(value: T): void {
    const since = this.#timer.now() - this.#shownAt;
    if (this.#cancelTimer === null && since >= this.#intervalMs) {
      this.#showNow(value);
      return;
    }
    this.#waiting = { value };
    this.#cancelTimer ??= this.#timer.later(() => {
      this.#cancelTimer = null;
      const waiting = this.#waiting;
      this.#waiting = null;
      if (waiting !== null) this.#showNow(waiting.value);
    }, this.#intervalMs - since);
  }

  /** Drops the value waiting to be shown, if any (a final state replaces it). */
  cancel(): void {
    this.#cancelTimer?.();
    this.#cancelTimer = null;
    this.#waiting = null;
  }

  #showNow(value: T): void {
    this.#shownAt = this.#timer.now();
    this.#show(value);
  }
}
