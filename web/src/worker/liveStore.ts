// The store's state kept outside React, so that the views are told only of
// what they draw. Every numbered event moves `seq`, `lastHeartbeatAt` and
// `lastEvent`; with those in the state the views read, each event of a large
// restore or collection re-rendered the whole page. The views read the rest
// (`WorkerView`), which keeps its identity while only those three change, and
// a view that acts on events hears them from the event hub.

import { initialWorkerState, workerReducer } from "./store";
import type { WorkerAction, WorkerEvent, WorkerState } from "./types";

/** What the store follows event by event and no view draws. */
type EventBookkeeping = "seq" | "lastHeartbeatAt" | "lastEvent";

/** The worker's state as the views read it. */
export type WorkerView = Omit<WorkerState, EventBookkeeping>;

const BOOKKEEPING: ReadonlySet<string> = new Set<EventBookkeeping>(["seq", "lastHeartbeatAt", "lastEvent"]);

function viewOf(state: WorkerState): WorkerView {
  const view: Partial<WorkerState> = { ...state };
  for (const key of BOOKKEEPING) delete view[key as EventBookkeeping];
  return view as WorkerView;
}

function viewChanged(before: WorkerState, after: WorkerState): boolean {
  for (const key of Object.keys(after) as (keyof WorkerState)[]) {
    if (!BOOKKEEPING.has(key) && !Object.is(before[key], after[key])) return true;
  }
  return false;
}

export type WorkerEventListener = (event: WorkerEvent) => void;

/** Hands each event the store applied to its listeners, in order, as it is applied. */
export class WorkerEventHub {
  #last: WorkerEvent | null = null;
  readonly #listeners = new Set<WorkerEventListener>();

  /** The last event applied, or null. */
  readonly last = (): WorkerEvent | null => this.#last;

  readonly subscribe = (listener: WorkerEventListener): (() => void) => {
    // A wrapper per subscription, so the same function may subscribe twice.
    const own: WorkerEventListener = (event) => listener(event);
    this.#listeners.add(own);
    return () => {
      this.#listeners.delete(own);
    };
  };

  emit(event: WorkerEvent): void {
    this.#last = event;
    for (const listener of [...this.#listeners]) listener(event);
  }
}

/** The store's state and its reducer, with the view and the events apart. */
export class WorkerStateStore {
  readonly events = new WorkerEventHub();
  #state: WorkerState = initialWorkerState();
  #view: WorkerView = viewOf(this.#state);
  readonly #viewListeners = new Set<() => void>();

  /** The whole state now, for code outside views. */
  readonly current = (): WorkerState => this.#state;

  readonly view = (): WorkerView => this.#view;

  readonly subscribeView = (listener: () => void): (() => void) => {
    this.#viewListeners.add(listener);
    return () => {
      this.#viewListeners.delete(listener);
    };
  };

  readonly dispatch = (action: WorkerAction): void => {
    const before = this.#state;
    const after = workerReducer(before, action);
    if (after === before) return;
    this.#state = after;
    if (viewChanged(before, after)) {
      this.#view = viewOf(after);
      for (const listener of [...this.#viewListeners]) listener();
    }
    if (after.lastEvent !== before.lastEvent && after.lastEvent !== null) this.events.emit(after.lastEvent);
  };
}
