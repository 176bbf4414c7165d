import { describe, expect, it, vi } from "vitest";
import { cloudFailure, fakeCloud } from "../../cloud/testing/fakeCloud";
import { flowLine, signInAndSend, startAiRequest, type AiFlowState, type Opponent } from "./aiRequest";

const opponents = (n: number): Opponent[] => Array.from({ length: n }, (_, i) => ({ nickname: `p${i}`, brand: "GG" }));

/** A signed-in fake whose worker prepares one request per chunk and whose service fails the sends listed. */
function setup({ signedIn = true, failSends = {} as Record<number, string>, prepareFailure = "" } = {}) {
  const cloud = fakeCloud();
  let prepared = 0;
  cloud.shell.handlers["cloud_status"] = () => ({ signed_in: signedIn });
  cloud.worker.handlers["notes.request_prepare"] = (args) => {
    if (prepareFailure !== "") throw cloudFailure(prepareFailure);
    prepared += 1;
    return { request_id: `r${prepared}`, path: `/out/r${prepared}.json.gz`, details: args.opponents };
  };
  let sends = 0;
  cloud.shell.handlers["cloud_notes_request"] = () => {
    sends += 1;
    if (failSends[sends] !== undefined) throw cloudFailure(failSends[sends], 401);
    return {};
  };
  const states: AiFlowState[] = [];
  const requestPoll = vi.fn();
  const deps = {
    api: cloud.api,
    workerApi: cloud.workerApi,
    inShell: true,
    requestPoll,
    set: (s: AiFlowState) => states.push(s),
  };
  const discarded = () => cloud.worker.named("notes.request_discard").map((call) => call.args.request_id);
  return { ...cloud, deps, states, requestPoll, discarded, last: () => states.at(-1) };
}

describe("startAiRequest", () => {
  it("sends 45 opponents as three requests and polls the notes engine", async () => {
    const run = setup();
    await startAiRequest(opponents(45), run.deps);
    expect(run.last()).toEqual({ kind: "sent", parts: 3 });
    expect(run.shell.named("cloud_notes_request").map((c) => c.args.path)).toEqual([
      "/out/r1.json.gz",
      "/out/r2.json.gz",
      "/out/r3.json.gz",
    ]);
    expect(run.worker.named("notes.request_sent").map((c) => c.args.request_id)).toEqual(["r1", "r2", "r3"]);
    expect(run.states).toContainEqual({
      kind: "busy",
      label: { key: "ai.preparing_n", args: { done: 40, total: 45 } },
    });
    expect(run.states).toContainEqual({ kind: "busy", label: { key: "ai.sending_n", args: { done: 2, total: 3 } } });
    expect(run.requestPoll).toHaveBeenCalled();
    expect(run.discarded()).toEqual([]);
  });

  it("after a second send signed out, reports the part sent and discards the two unsent", async () => {
    const run = setup({ failSends: { 2: "SIGNED_OUT" } });
    await startAiRequest(opponents(45), run.deps);
    expect(run.last()).toEqual({ kind: "error", code: "SIGNED_OUT", sent: 1, parts: 3 });
    expect(run.discarded()).toEqual(["r2", "r3"]);
    expect(run.requestPoll).toHaveBeenCalledTimes(1);
  });

  it("when the first send is refused for sign-in, discards every request and prompts with all their opponents", async () => {
    const run = setup({ failSends: { 1: "NOT_SIGNED_IN" } });
    await startAiRequest(opponents(25), run.deps);
    expect(run.last()).toEqual({ kind: "signin", opps: opponents(25) });
    expect(run.discarded()).toEqual(["r1", "r2"]);
    expect(run.requestPoll).not.toHaveBeenCalled();
  });

  it.each([
    ["not signed in", { signedIn: false }],
    ["the status failing", { statusFails: true }],
  ])("asks to sign in first when %s, preparing nothing", async (_, given) => {
    const run = setup({ signedIn: "signedIn" in given ? given.signedIn : true });
    if ("statusFails" in given) {
      run.shell.handlers["cloud_status"] = () => {
        throw cloudFailure("OFFLINE");
      };
    }
    await startAiRequest(opponents(2), run.deps);
    expect(run.states).toEqual([{ kind: "signin", opps: opponents(2) }]);
    expect(run.worker.count("notes.request_prepare")).toBe(0);
  });

  it.each([
    ["NOTES_PAYLOAD_TOO_LARGE", "TOO_LARGE"],
    ["DISK_FULL", "DISK_FULL"],
  ])("a preparation failing with %s ends in the error %s", async (failure, code) => {
    const run = setup({ prepareFailure: failure });
    await startAiRequest(opponents(1), run.deps);
    expect(run.last()).toEqual({ kind: "error", code });
    expect(run.shell.count("cloud_notes_request")).toBe(0);
  });

  it("does nothing for no opponents, and fails at once outside the shell", async () => {
    const run = setup();
    await startAiRequest([], run.deps);
    expect(run.states).toEqual([]);
    await startAiRequest(opponents(1), { ...run.deps, inShell: false });
    expect(run.states).toEqual([{ kind: "error", code: "NO_SHELL" }]);
    expect(run.shell.calls).toEqual([]);
  });
});

describe("signInAndSend", () => {
  it("signs in, asks the account again and sends the same opponents", async () => {
    const run = setup();
    const requestMe = vi.fn();
    await signInAndSend(opponents(3), { ...run.deps, requestMe });
    expect(run.states[0]).toEqual({ kind: "busy", label: { key: "ai.signin" } });
    expect(run.shell.named("cloud_sign_in")[0].args).toEqual({ installationId: "inst-1" });
    expect(requestMe).toHaveBeenCalled();
    expect(run.worker.named("notes.request_prepare")[0].args.opponents).toEqual(opponents(3));
    expect(run.last()).toEqual({ kind: "sent", parts: 1 });
  });

  it("a failed sign-in ends in its error", async () => {
    const run = setup();
    run.shell.handlers["cloud_sign_in"] = () => {
      throw cloudFailure("CANCELLED");
    };
    await signInAndSend(opponents(3), { ...run.deps, requestMe: vi.fn() });
    expect(run.last()).toEqual({ kind: "error", code: "CANCELLED" });
    expect(run.worker.count("notes.request_prepare")).toBe(0);
  });
});

describe("flowLine", () => {
  it.each<[string, AiFlowState, ReturnType<typeof flowLine>]>([
    ["idle", { kind: "idle" }, null],
    ["sign-in prompt", { kind: "signin", opps: [] }, null],
    ["busy", { kind: "busy", label: { key: "ai.sending" } }, { key: "ai.sending", alert: false, closable: false }],
    ["one sent", { kind: "sent", parts: 1 }, { key: "ai.sent", alert: false, closable: true }],
    ["several sent", { kind: "sent", parts: 3 }, { key: "ai.sent_n", args: { n: 3 }, alert: false, closable: true }],
    [
      "no shell",
      { kind: "error", code: "NO_SHELL" },
      { key: "ai.no_shell", args: undefined, alert: true, closable: true },
    ],
    [
      "too large",
      { kind: "error", code: "TOO_LARGE" },
      { key: "ai.too_large", args: undefined, alert: true, closable: true },
    ],
    [
      "part sent",
      { kind: "error", code: "SIGNED_OUT", sent: 1, parts: 3 },
      { key: "ai.failed_part", args: { sent: 1, parts: 3, code: "SIGNED_OUT" }, alert: true, closable: true },
    ],
    [
      "nothing sent",
      { kind: "error", code: "OFFLINE", sent: 0, parts: 2 },
      { key: "ai.failed", args: { code: "OFFLINE" }, alert: true, closable: true },
    ],
  ])("%s", (_, state, line) => {
    expect(flowLine(state)).toEqual(line);
  });
});
