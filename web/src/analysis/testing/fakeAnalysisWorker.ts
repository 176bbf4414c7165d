// A worker transport for analysis tests: the frame's fake worker (snapshot,
// events) that also answers `analysis.get` and `analysis.post` from
// handlers the test sets per route. A route without a handler answers like
// the worker does for an unknown route.

import { FakeWorker } from "../../worker/testing/fakeWorker";
import type { JsonObject, WorkerSnapshot } from "../../worker";

export type AnalysisHandler = (params: JsonObject) => unknown;

export interface AnalysisCall {
  route: string;
  /** `params` of a GET, `body` of a POST. */
  params: JsonObject;
}

/** An answer the test settles later. */
export interface Deferred<T = unknown> {
  promise: Promise<T>;
  resolve(value: T): void;
  reject(failure: unknown): void;
}

export function deferred<T = unknown>(): Deferred<T> {
  let resolve!: (value: T) => void;
  let reject!: (failure: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

/** A successful answer with its data. */
export function ok(data: unknown): { status: number; data: unknown } {
  return { status: 200, data };
}

export class FakeAnalysisWorker extends FakeWorker {
  readonly getHandlers = new Map<string, AnalysisHandler>();
  readonly postHandlers = new Map<string, AnalysisHandler>();
  readonly gets: AnalysisCall[] = [];
  readonly posts: AnalysisCall[] = [];

  constructor(snap?: WorkerSnapshot) {
    super(snap);
  }

  /** Answers GETs of a route with this data (or with what the function gives for the parameters). */
  answer(route: string, handler: AnalysisHandler): this;
  answer(route: string, data: unknown): this;
  answer(route: string, data: unknown): this {
    this.getHandlers.set(route, typeof data === "function" ? (data as AnalysisHandler) : () => ok(data));
    return this;
  }

  /** The parameters of every GET of a route so far. */
  getsOf(route: string): JsonObject[] {
    return this.gets.filter((call) => call.route === route).map((call) => call.params);
  }

  override async request<T>(method: string, params: JsonObject = {}): Promise<T> {
    if (method === "analysis.get" || method === "analysis.post") {
      this.requests.push({ method, params });
      const route = String(params.route);
      const isGet = method === "analysis.get";
      const args = ((isGet ? params.params : params.body) ?? {}) as JsonObject;
      (isGet ? this.gets : this.posts).push({ route, params: args });
      const handler = (isGet ? this.getHandlers : this.postHandlers).get(route);
      if (handler === undefined) return { status: 404, data: { error: "unknown endpoint" } } as T;
      return (await handler(args)) as T;
    }
    return super.request<T>(method, params);
  }
}
