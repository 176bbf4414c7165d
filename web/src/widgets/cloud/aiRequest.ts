// The AI-note request flow: its states, the line that shows each one, and the
// run that prepares the opponents' hands with the worker and sends the
// requests to the service.

import {
  SIGN_IN_CODES,
  prepareNotesRequests,
  sendNotesRequests,
  toCloudError,
  withRateLimitRetry,
  type CloudApi,
  type CloudWorkerApi,
  type PreparedNotesRequest,
  type Sleep,
} from "../../cloud";

export const NO_SHELL_CODE = "NO_SHELL";
export const TOO_LARGE_CODE = "TOO_LARGE";
const PAYLOAD_TOO_LARGE = "NOTES_PAYLOAD_TOO_LARGE";

export interface Opponent {
  nickname: string;
  brand: string;
}

export interface TextRef {
  key: string;
  args?: Record<string, unknown>;
}

export type AiFlowState =
  | { kind: "idle" }
  | { kind: "busy"; label: TextRef }
  | { kind: "signin"; opps: Opponent[] }
  | { kind: "sent"; parts: number }
  | { kind: "error"; code: string; sent?: number; parts?: number };

export const AI_IDLE: AiFlowState = { kind: "idle" };

export interface FlowLine extends TextRef {
  alert: boolean;
  /** Whether the line has a close button back to idle. */
  closable: boolean;
}

/** The status line of a flow state; none while idle or while the sign-in prompt shows. */
export function flowLine(state: AiFlowState): FlowLine | null {
  switch (state.kind) {
    case "busy":
      return { ...state.label, alert: false, closable: false };
    case "sent":
      return state.parts > 1
        ? { key: "ai.sent_n", args: { n: state.parts }, alert: false, closable: true }
        : { key: "ai.sent", alert: false, closable: true };
    case "error": {
      const line = (key: string, args?: Record<string, unknown>): FlowLine => ({
        key,
        args,
        alert: true,
        closable: true,
      });
      if (state.code === NO_SHELL_CODE) return line("ai.no_shell");
      if (state.code === TOO_LARGE_CODE) return line("ai.too_large");
      if ((state.sent ?? 0) > 0)
        return line("ai.failed_part", { sent: state.sent, parts: state.parts, code: state.code });
      return line("ai.failed", { code: state.code });
    }
    default:
      return null;
  }
}

export interface AiRunDeps {
  api: CloudApi;
  workerApi: CloudWorkerApi;
  sleep?: Sleep;
  /** Makes the notes engine poll now (after at least one request went out). */
  requestPoll: () => void;
  /** Reports each new state of the run. */
  set: (state: AiFlowState) => void;
}

const errorCode = (failure: unknown) => toCloudError(failure).code;

function discardAll(workerApi: CloudWorkerApi, requests: readonly PreparedNotesRequest[]): Promise<unknown> {
  return Promise.allSettled(requests.map((request) => workerApi.notesDiscard(request.request_id)));
}

/** The opponents a prepared request stands for, as the worker noted them. */
export function requestOpponents(requests: readonly PreparedNotesRequest[]): Opponent[] {
  return requests.flatMap((request) =>
    (Array.isArray(request.details) ? request.details : []).map((item) => ({
      nickname: String(item.nickname),
      brand: typeof item.brand === "string" ? item.brand : "",
    })),
  );
}

/**
 * Prepares and sends requests for the opponents, reporting every state;
 * the last one reported is the outcome. Requests that were prepared but not
 * sent are discarded with the worker, whatever went wrong.
 */
export async function prepareAndSend(opps: readonly Opponent[], deps: AiRunDeps): Promise<void> {
  const { api, workerApi, set } = deps;
  set({ kind: "busy", label: { key: "ai.preparing" } });
  let prepared: PreparedNotesRequest[];
  try {
    prepared = await prepareNotesRequests(
      opps,
      (chunk) => workerApi.notesPrepare(chunk),
      (id) => workerApi.notesDiscard(id),
      (done, total) => set({ kind: "busy", label: { key: "ai.preparing_n", args: { done, total } } }),
    );
  } catch (failure) {
    const code = errorCode(failure);
    set({ kind: "error", code: code === PAYLOAD_TOO_LARGE ? TOO_LARGE_CODE : code });
    return;
  }

  set({ kind: "busy", label: { key: "ai.sending" } });
  let id: string;
  try {
    id = await workerApi.installationId();
  } catch (failure) {
    await discardAll(workerApi, prepared);
    set({ kind: "error", code: errorCode(failure) });
    return;
  }
  const { sent, error } = await sendNotesRequests(
    prepared,
    async (request) => {
      await withRateLimitRetry(() => api.notesRequest(id, request.path), deps.sleep);
      await workerApi.notesSent(request.request_id);
    },
    (done, total) => set({ kind: "busy", label: { key: "ai.sending_n", args: { done, total } } }),
  );
  if (sent > 0) deps.requestPoll();
  if (sent === prepared.length) {
    set({ kind: "sent", parts: prepared.length });
    return;
  }
  const unsent = prepared.slice(sent);
  await discardAll(workerApi, unsent);
  const code = errorCode(error);
  if (SIGN_IN_CODES.has(code) && sent === 0) set({ kind: "signin", opps: requestOpponents(unsent) });
  else set({ kind: "error", code, sent, parts: prepared.length });
}

export interface AiStartDeps extends AiRunDeps {
  inShell: boolean;
}

/** The whole start: the shell and sign-in checks, then the run. */
export async function startAiRequest(opps: readonly Opponent[], deps: AiStartDeps): Promise<void> {
  if (opps.length === 0) return;
  if (!deps.inShell) {
    deps.set({ kind: "error", code: NO_SHELL_CODE });
    return;
  }
  let signedIn: boolean;
  try {
    const id = await deps.workerApi.installationId();
    signedIn = (await deps.api.status(id)).signed_in === true;
  } catch {
    signedIn = false;
  }
  if (!signedIn) {
    deps.set({ kind: "signin", opps: [...opps] });
    return;
  }
  await prepareAndSend(opps, deps);
}

/** After the sign-in prompt was confirmed: sign in in the browser, then the run. */
export async function signInAndSend(
  opps: readonly Opponent[],
  deps: AiRunDeps & { requestMe: () => void },
): Promise<void> {
  deps.set({ kind: "busy", label: { key: "ai.signin" } });
  try {
    const id = await deps.workerApi.installationId();
    await deps.api.signIn(id);
  } catch (failure) {
    deps.set({ kind: "error", code: errorCode(failure) });
    return;
  }
  deps.requestMe();
  await prepareAndSend(opps, deps);
}
