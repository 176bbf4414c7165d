// The one retry the page makes of a cloud transfer: after "RATE_LIMITED".

import { RATE_LIMIT_RETRIES, RATE_LIMIT_WAIT_MS } from "./constants";
import { RATE_LIMITED, toCloudError } from "./errors";

export type Sleep = (ms: number) => Promise<void>;

export const timerSleep: Sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * Attempts `call`; a "RATE_LIMITED" failure is tried again after
 * RATE_LIMIT_WAIT_MS, at most RATE_LIMIT_RETRIES times, unless `stopped`
 * answers true before the wait. Any other failure, the last rate-limited one
 * or a stop ends with that failure.
 */
export async function withRateLimitRetry<T>(
  call: () => Promise<T>,
  sleep: Sleep = timerSleep,
  stopped: () => boolean = () => false,
): Promise<T> {
  for (let retries = 0; ; retries += 1) {
    try {
      return await call();
    } catch (failure) {
      if (toCloudError(failure).code !== RATE_LIMITED || retries >= RATE_LIMIT_RETRIES || stopped()) throw failure;
    }
    await sleep(RATE_LIMIT_WAIT_MS);
  }
}
