// The page's road to the collector worker: request lines go out through the
// `worker_request` command, the worker's lines come back as
// `worker://message` events and are matched to the waiting requests by id.

import { WORKER_EXIT_EVENT, WORKER_MESSAGE_EVENT, requestTimeoutFor } from "./constants";
import { WorkerError, bridgeError, responseErrorRecord, timeoutError, workerExitedError } from "./errors";
import { nextRequestId, type RequestIdMaker } from "./requestId";
import { isInShell, shellBindings, type ShellBindings, type ShellEvent } from "./shellBindings";
import { devBindings } from "./devBridge";
import type { WorkerMessage } from "./types";
import { isObject } from "../lib/json";

/**
 * Gets every message that is not a response with an id: events, heartbeats,
 * the worker's exit, and any other JSON value a worker line holds (a listener
 * must not assume an object).
 */
export type WorkerListener = (msg: WorkerMessage) => void;

/** What the page needs of a worker connection. */
export interface WorkerTransport {
  request<T = unknown>(method: string, params?: Record<string, unknown>): Promise<T>;
  subscribe(listener: WorkerListener): () => void;
  restart(): Promise<void>;
  alive(): Promise<boolean>;
}

interface Pending {
  resolve: (result: unknown) => void;
  reject: (failure: unknown) => void;
  timer: ReturnType<typeof setTimeout>;
}

/** Hands a failure of page code to the page's report of uncaught errors, without stopping the caller. */
function rethrowLater(failure: unknown): void {
  queueMicrotask(() => {
    throw failure;
  });
}

export class ShellTransport implements WorkerTransport {
  readonly #bindings: ShellBindings;
  readonly #nextId: RequestIdMaker;
  readonly #pending = new Map<string, Pending>();
  readonly #listeners = new Set<WorkerListener>();
  readonly #ready: Promise<void>;

  constructor(bindings: ShellBindings = shellBindings, nextId: RequestIdMaker = nextRequestId) {
    this.#bindings = bindings;
    this.#nextId = nextId;
    this.#ready = this.#register();
    // A failed registration is reported to each request; it is not an unhandled rejection.
    this.#ready.catch(() => {});
  }

  async #register(): Promise<void> {
    await this.#bindings.listen<unknown>(WORKER_MESSAGE_EVENT, (event: ShellEvent<unknown>) => {
      this.#onLine(event.payload);
    });
    await this.#bindings.listen<unknown>(WORKER_EXIT_EVENT, (event: ShellEvent<unknown>) => {
      this.#onExit(typeof event.payload === "number" ? event.payload : null);
    });
  }

  async request<T = unknown>(method: string, params: Record<string, unknown> = {}): Promise<T> {
    await this.#ready;
    const id = this.#nextId();
    const line = JSON.stringify({ v: 1, id, method, params });
    const answer = new Promise<unknown>((resolve, reject) => {
      const timer = setTimeout(() => {
        if (this.#pending.get(id)?.timer !== timer) return;
        this.#pending.delete(id);
        reject(timeoutError(method));
      }, requestTimeoutFor(method));
      this.#pending.set(id, { resolve, reject, timer });
    });
    // The command answers once the line is written; the worker's answer comes as an event.
    new Promise<unknown>((resolve) => resolve(this.#bindings.invoke<null>("worker_request", { line }))).catch(
      (failure: unknown) => {
        const entry = this.#pending.get(id);
        if (entry === undefined) return;
        clearTimeout(entry.timer);
        this.#pending.delete(id);
        entry.reject(bridgeError(failure));
      },
    );
    return (await answer) as T;
  }

  subscribe(listener: WorkerListener): () => void {
    // A wrapper per subscription, so the same function may subscribe twice.
    const entry: WorkerListener = (msg) => listener(msg);
    this.#listeners.add(entry);
    return () => {
      this.#listeners.delete(entry);
    };
  }

  async restart(): Promise<void> {
    try {
      await this.#bindings.invoke<null>("worker_restart");
    } catch (failure) {
      throw bridgeError(failure);
    }
  }

  async alive(): Promise<boolean> {
    return (await this.#bindings.invoke<boolean>("worker_alive")) === true;
  }

  /** Requests still waiting for their answers. */
  get pendingCount(): number {
    return this.#pending.size;
  }

  #onLine(payload: unknown): void {
    if (typeof payload !== "string") return;
    let msg: unknown;
    try {
      msg = JSON.parse(payload);
    } catch {
      return;
    }
    if (isObject(msg) && msg.type === "response" && typeof msg.id === "string" && msg.id !== "") {
      const entry = this.#pending.get(msg.id);
      if (entry === undefined) return;
      this.#pending.delete(msg.id);
      clearTimeout(entry.timer);
      if (msg.ok === true) {
        entry.resolve(msg.result === undefined ? null : msg.result);
      } else {
        entry.reject(new WorkerError(responseErrorRecord(msg.error)));
      }
      return;
    }
    // Every other value that parses goes on as it is; listeners read what they know.
    this.#fanOut(msg as WorkerMessage);
  }

  /**
   * The worker has ended: every waiting request fails, then the listeners
   * hear of it. Only the shell's exit event ends requests; a worker line
   * that merely claims the type "worker_exit" is passed on like any other.
   */
  #onExit(code: number | null): void {
    const waiting = [...this.#pending.values()];
    this.#pending.clear();
    for (const entry of waiting) {
      clearTimeout(entry.timer);
      entry.reject(workerExitedError());
    }
    this.#fanOut({ type: "worker_exit", code });
  }

  #fanOut(msg: WorkerMessage): void {
    for (const listener of [...this.#listeners]) {
      try {
        listener(msg);
      } catch (failure) {
        rethrowLater(failure);
      }
    }
  }
}

let transport: WorkerTransport | null = null;

/**
 * The page's one transport, made on first use: the shell's inside the
 * desktop shell, else the development bridge under "/bridge".
 */
export function getTransport(): WorkerTransport {
  if (transport === null) {
    transport = new ShellTransport(isInShell() ? shellBindings : devBindings());
  }
  return transport;
}

/**
 * Puts `next` in the place of the page's transport (null: make the default
 * one again on next use). Tests hand in their fake worker through
 * `worker/testing/transport`.
 */
export function replaceTransport(next: WorkerTransport | null): void {
  transport = next;
}
