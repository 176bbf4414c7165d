import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RATE_LIMIT_WAIT_MS } from "./constants";
import { withRateLimitRetry } from "./retry";
import { cloudFailure } from "./testing/fakeCloud";

describe("withRateLimitRetry", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("tries a rate-limited call six times, 65 s apart, then fails with the last failure", async () => {
    const attempts: number[] = [];
    const call = vi.fn(async () => {
      attempts.push(Date.now());
      throw cloudFailure("RATE_LIMITED", 429, true);
    });
    const result = withRateLimitRetry(call);
    const outcome = expect(result).rejects.toEqual(cloudFailure("RATE_LIMITED", 429, true));
    await vi.runAllTimersAsync();
    await outcome;
    expect(call).toHaveBeenCalledTimes(6);
    expect(attempts.slice(1).map((at, i) => at - attempts[i])).toEqual(Array(5).fill(RATE_LIMIT_WAIT_MS));
  });

  it("answers the first success after rate-limited attempts", async () => {
    let n = 0;
    const result = withRateLimitRetry(async () => {
      n += 1;
      if (n < 3) throw cloudFailure("RATE_LIMITED");
      return "done";
    });
    await vi.advanceTimersByTimeAsync(2 * RATE_LIMIT_WAIT_MS);
    await expect(result).resolves.toBe("done");
  });

  it.each([
    ["another code", cloudFailure("OFFLINE")],
    ["a failure without a code", new Error("x")],
  ])("does not retry %s", async (_, failure) => {
    const call = vi.fn(async () => {
      throw failure;
    });
    await expect(withRateLimitRetry(call)).rejects.toBe(failure);
    expect(call).toHaveBeenCalledTimes(1);
  });

  it("starts no wait and no new attempt once stopped", async () => {
    let stopped = false;
    const sleep = vi.fn(async () => {
      stopped = true;
    });
    const call = vi.fn(async () => {
      throw cloudFailure("RATE_LIMITED");
    });
    await expect(withRateLimitRetry(call, sleep, () => stopped)).rejects.toEqual(cloudFailure("RATE_LIMITED"));
    expect(call).toHaveBeenCalledTimes(2);
    expect(sleep).toHaveBeenCalledTimes(1);
  });
});
