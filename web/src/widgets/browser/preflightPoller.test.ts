import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PREFLIGHT_INTERVAL, readPreflightResult } from "./browserChecks";
import { PreflightPoller } from "./preflightPoller";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

const answer = (id: string) => ({ ready: false, busy: false, items: [{ id, status: "fail" }] });
/** The answer as the poller keeps it. */
const kept = (id: string) => readPreflightResult(answer(id));

describe("preflight poller", () => {
  it("polls while anyone listens: at once for the first listener, every interval, and not after the last has gone", async () => {
    const ask = vi.fn(async () => answer("a"));
    const poller = new PreflightPoller(ask);
    const first = poller.subscribe(() => {});
    const second = poller.subscribe(() => {});
    expect(ask).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(PREFLIGHT_INTERVAL);
    expect(ask).toHaveBeenCalledTimes(2);
    first();
    await vi.advanceTimersByTimeAsync(PREFLIGHT_INTERVAL);
    expect(ask).toHaveBeenCalledTimes(3);
    second();
    await vi.advanceTimersByTimeAsync(PREFLIGHT_INTERVAL * 3);
    expect(ask).toHaveBeenCalledTimes(3);
  });

  it("keeps the previous answer when a check fails or throws, and tells its listeners of every change", async () => {
    const answers: Array<() => Promise<unknown>> = [
      async () => answer("a"),
      async () => null,
      async () => {
        throw new Error("gone");
      },
    ];
    const poller = new PreflightPoller(() => answers.shift()!());
    const listener = vi.fn();
    poller.subscribe(listener);
    expect(poller.snapshot()).toEqual({ result: null, busy: true });
    await vi.advanceTimersByTimeAsync(0);
    expect(poller.snapshot().result?.items[0].id).toBe("a");
    await poller.check();
    await poller.check();
    expect(poller.snapshot()).toEqual({ result: kept("a"), busy: false });
    // A start and an end per check.
    expect(listener).toHaveBeenCalledTimes(6);
  });

  it("is busy until every overlapping check has answered, and shows the answer that arrived last", async () => {
    const pending: Array<(value: unknown) => void> = [];
    const poller = new PreflightPoller(() => new Promise((resolve) => pending.push(resolve)));
    const first = poller.check();
    const second = poller.check();
    pending[1](answer("second"));
    await second;
    expect(poller.snapshot()).toEqual({ result: kept("second"), busy: true });
    pending[0](answer("first"));
    await first;
    expect(poller.snapshot()).toEqual({ result: kept("first"), busy: false });
  });
});
