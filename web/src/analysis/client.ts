// The two calls of the analysis client: `analysis.get` through the page's
// cache and `analysis.post`, which invalidates what it changed.

import { isObject } from "../lib/json";
import { WorkerError, getTransport } from "../worker";
import { analysisCacheKey, dropEmptyParams, type AnalysisParams } from "./cache";
import { analysisCache, clearAnalysisCache, invalidateRoutes } from "./versions";

/** The result of both worker methods: an HTTP-like status and the data. */
export interface AnalysisAnswer<T = unknown> {
  status: number;
  data: T;
}

/**
 * A failed analysis request. `code` (also the message) is the answer's
 * error text, "HTTP_" and the status, or the worker's error code.
 */
export class AnalysisError extends Error {
  readonly code: string;

  constructor(code: string) {
    super(code);
    this.name = "AnalysisError";
    this.code = code;
  }
}

/** Code of an answer that is not an object with a numeric status. */
export const BAD_ANSWER = "BAD_ANSWER";

function readAnswer(answer: unknown): AnalysisAnswer {
  if (!isObject(answer) || typeof answer.status !== "number") throw new AnalysisError(BAD_ANSWER);
  return { status: answer.status, data: answer.data };
}

/** The data of a GET answer, or the failure it describes. */
export function analysisGetData(answer: unknown): unknown {
  const { status, data } = readAnswer(answer);
  const error = isObject(data) ? data.error : undefined;
  if (typeof error === "string" && error !== "") throw new AnalysisError(error);
  if (status !== 200) throw new AnalysisError(`HTTP_${status}`);
  return data;
}

function asAnalysisError(failure: unknown): unknown {
  return failure instanceof WorkerError ? new AnalysisError(failure.error.error_code) : failure;
}

async function requestGet(route: string, params: Record<string, unknown>): Promise<unknown> {
  let answer: unknown;
  try {
    answer = await getTransport().request("analysis.get", { route, params });
  } catch (failure) {
    throw asAnalysisError(failure);
  }
  return analysisGetData(answer);
}

/**
 * The data of one analysis route. Requests of the same route and
 * parameters share one worker request and its answer until the answer is
 * evicted or invalidated; a failed request is forgotten at once.
 */
export function fetchAnalysis<T = unknown>(route: string, params: AnalysisParams = {}): Promise<T> {
  const kept = dropEmptyParams(params);
  const key = analysisCacheKey(route, kept);
  const cached = analysisCache.get(key);
  if (cached !== undefined) return cached as Promise<T>;
  const value = requestGet(route, kept);
  analysisCache.set(key, route, value);
  value.catch(() => {
    if (analysisCache.holds(key, value)) analysisCache.delete(key);
  });
  return value as Promise<T>;
}

const HAND_REVIEW = /^hand\/(.+)\/review$/;
const PLAYER_NOTE = /^player\/(.+)\/note$/;

/** The GET routes whose answers a successful POST changes; null means everything. */
export function routesChangedBy(route: string): string[] | null {
  const review = HAND_REVIEW.exec(route);
  if (review !== null) return ["hands", "hand_ids", `hand/${review[1]}`];
  const note = PLAYER_NOTE.exec(route);
  if (note !== null) return ["players", `player/${note[1]}`, `player/${note[1]}/profile`];
  return null;
}

/**
 * Stores the user's own addition (a hand review, an opponent note). A
 * worker failure passes unchanged; a status other than 200 fails with
 * "HTTP_" and the status; on success the changed routes ask again.
 */
export async function postAnalysis<T = unknown>(route: string, body: AnalysisParams): Promise<T> {
  const answer = readAnswer(await getTransport().request("analysis.post", { route, body }));
  if (answer.status !== 200) throw new AnalysisError(`HTTP_${answer.status}`);
  const changed = routesChangedBy(route);
  if (changed === null) clearAnalysisCache();
  else invalidateRoutes(changed);
  return answer.data as T;
}

/** The text a view shows for a failure: an analysis error's code, else the failure's message. */
export function failureCode(failure: unknown): string {
  if (failure instanceof AnalysisError) return failure.code;
  if (failure instanceof Error) return failure.message;
  return String(failure);
}
