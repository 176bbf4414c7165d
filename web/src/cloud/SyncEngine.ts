// What the two sync engines share: a status record published whole to its
// subscribers, tasks that never run twice at once, and a stop that later
// ticks and runs in progress respect.

export type StatusListener<S> = (status: S) => void;

export abstract class SyncEngine<S extends object, Task extends string> {
  readonly #listeners = new Set<StatusListener<S>>();
  readonly #running = new Set<Task>();
  #status: S;
  #stopped = false;

  protected constructor(initial: S) {
    this.#status = initial;
  }

  getStatus(): S {
    return this.#status;
  }

  /** Calls `listener` with every new status until the answered function is called. */
  subscribe(listener: StatusListener<S>): () => void {
    // A wrapper of its own, so one listener subscribed twice is called twice.
    const entry: StatusListener<S> = (status) => listener(status);
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  /** Ignores later ticks; a run in progress ends at its next check. */
  stop(): void {
    this.#stopped = true;
  }

  get stopped(): boolean {
    return this.#stopped;
  }

  /** The tasks running now. */
  protected get running(): ReadonlySet<Task> {
    return this.#running;
  }

  /** Runs `body` as `task`, marked running until it ends. */
  protected async runTask<T>(task: Task, body: () => Promise<T>): Promise<T> {
    this.#running.add(task);
    try {
      return await body();
    } finally {
      this.#running.delete(task);
    }
  }

  /** Replaces the status with a new record holding `patch` and publishes it. */
  protected update(patch: Partial<S>): void {
    this.#status = { ...this.#status, ...patch };
    for (const listener of [...this.#listeners]) listener(this.#status);
  }
}
