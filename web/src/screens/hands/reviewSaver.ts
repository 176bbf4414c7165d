// Saving the player's review of a hand (tags and note). One save runs at a
// time, so the worker always ends with the newest text; a change made while a
// save runs waits for it and goes next. A pair equal to the one last saved is
// not sent again; a failed save forgets it was saved, so the next change
// retries.

export interface ReviewPair {
  tags: readonly string[];
  note: string;
}

export type SaveStatus =
  { kind: "idle" } | { kind: "saving" } | { kind: "saved" } | { kind: "failed"; code: string; failure: unknown };

export interface ReviewSaverHooks {
  /** Stores the pair with the worker. */
  post: (pair: ReviewPair) => Promise<unknown>;
  /** The failure's code, shown to the user. */
  codeOf: (failure: unknown) => string;
  onStatus: (status: SaveStatus) => void;
  /** A save made while leaving the page failed: nothing on the page can show it any more. */
  onLostOnLeave: (code: string) => void;
}

export const NOTE_SAVE_DELAY_MS = 800;
export const NOTE_MAX_LENGTH = 5000;

export function samePair(a: ReviewPair, b: ReviewPair): boolean {
  return a.note === b.note && a.tags.length === b.tags.length && a.tags.every((tag, i) => tag === b.tags[i]);
}

export class ReviewSaver {
  #saved: ReviewPair;
  #running = false;
  #waiting: { pair: ReviewPair; final: boolean } | null = null;
  readonly #hooks: ReviewSaverHooks;

  constructor(initial: ReviewPair, hooks: ReviewSaverHooks) {
    this.#saved = { tags: [...initial.tags], note: initial.note };
    this.#hooks = hooks;
  }

  /** The pair the worker is taken to hold. */
  get saved(): ReviewPair {
    return this.#saved;
  }

  /** Saves the pair unless it is the one last saved; `final` when the page is being left. */
  save(pair: ReviewPair, final = false): Promise<void> {
    const copy = { tags: [...pair.tags], note: pair.note };
    if (this.#running) {
      this.#waiting = { pair: copy, final: final || (this.#waiting?.final ?? false) };
      return Promise.resolve();
    }
    return this.#run(copy, final);
  }

  async #run(pair: ReviewPair, final: boolean): Promise<void> {
    if (!samePair(pair, this.#saved)) {
      const previous = this.#saved;
      this.#saved = pair;
      this.#running = true;
      this.#hooks.onStatus({ kind: "saving" });
      try {
        await this.#hooks.post(pair);
        this.#hooks.onStatus({ kind: "saved" });
      } catch (failure) {
        this.#saved = previous;
        // A change waiting behind this save is tried next with newer text, so it has the last word.
        if (this.#waiting === null) {
          const code = this.#hooks.codeOf(failure);
          if (final) this.#hooks.onLostOnLeave(code);
          else this.#hooks.onStatus({ kind: "failed", code, failure });
        }
      } finally {
        this.#running = false;
      }
    }
    const next = this.#waiting;
    this.#waiting = null;
    if (next !== null) await this.#run(next.pair, next.final);
  }
}
