// The two steps of an AI-notes request: preparing the request files with
// the worker in chunks of opponents, then sending them one by one.

import type { PreparedNotesRequest } from "./cloudWorkerApi";
import { NOTES_CHUNK } from "./constants";
import { toCloudError } from "./errors";

const PAYLOAD_TOO_LARGE = "NOTES_PAYLOAD_TOO_LARGE";

/**
 * Prepares the opponents in chunks of NOTES_CHUNK, in order. A chunk the
 * worker finds too large is split in halves (the first one the larger) and
 * each half prepared by the same rule. On any other failure every request
 * prepared so far is discarded before the failure is passed on.
 */
export async function prepareNotesRequests<T>(
  opponents: readonly T[],
  prepare: (chunk: T[]) => Promise<PreparedNotesRequest>,
  discard: (requestId: string) => Promise<unknown>,
  onProgress: (done: number, all: number) => void = () => {},
): Promise<PreparedNotesRequest[]> {
  const prepared: PreparedNotesRequest[] = [];
  let done = 0;
  const prepareChunk = async (chunk: T[]): Promise<void> => {
    try {
      prepared.push(await prepare(chunk));
    } catch (failure) {
      if (toCloudError(failure).code !== PAYLOAD_TOO_LARGE || chunk.length < 2) throw failure;
      const half = Math.ceil(chunk.length / 2);
      await prepareChunk(chunk.slice(0, half));
      await prepareChunk(chunk.slice(half));
      return;
    }
    done += chunk.length;
    onProgress(done, opponents.length);
  };
  try {
    for (let start = 0; start < opponents.length; start += NOTES_CHUNK) {
      await prepareChunk(opponents.slice(start, start + NOTES_CHUNK));
    }
  } catch (failure) {
    await Promise.allSettled(prepared.map((request) => discard(request.request_id)));
    throw failure;
  }
  return prepared;
}

/** Sends the prepared requests in order; the first failure stops the sending. */
export async function sendNotesRequests(
  prepared: readonly PreparedNotesRequest[],
  send: (request: PreparedNotesRequest) => Promise<unknown>,
  onProgress: (sent: number, all: number) => void = () => {},
): Promise<{ sent: number; error: unknown }> {
  let sent = 0;
  for (const request of prepared) {
    try {
      await send(request);
    } catch (error) {
      return { sent, error };
    }
    sent += 1;
    onProgress(sent, prepared.length);
  }
  return { sent, error: null };
}
