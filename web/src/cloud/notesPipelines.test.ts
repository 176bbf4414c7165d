import { describe, expect, it, vi } from "vitest";
import { prepareNotesRequests, sendNotesRequests } from "./notesPipelines";
import { cloudFailure } from "./testing/fakeCloud";

const players = (n: number) => Array.from({ length: n }, (_, i) => `p${i}`);

function preparer(tooLargeAbove = Number.POSITIVE_INFINITY, failOn?: string) {
  const sizes: number[] = [];
  let n = 0;
  const prepare = vi.fn(async (chunk: string[]) => {
    if (failOn !== undefined && chunk.includes(failOn)) throw cloudFailure("DISK_FULL");
    if (chunk.length > tooLargeAbove) throw cloudFailure("NOTES_PAYLOAD_TOO_LARGE");
    sizes.push(chunk.length);
    n += 1;
    return { request_id: `r${n}`, path: `/out/r${n}`, details: chunk.map((nickname) => ({ nickname })) };
  });
  return { prepare, sizes };
}

describe("prepareNotesRequests", () => {
  it.each([
    ["45 opponents in chunks of 20", 45, Number.POSITIVE_INFINITY, [20, 20, 5]],
    ["a too-large 20 as 10 and 10", 20, 10, [10, 10]],
    ["a too-large 5 as 3 and 2", 5, 4, [3, 2]],
    ["a split that recurses", 5, 2, [2, 1, 2]],
  ])("prepares %s", async (_, count, limit, expected) => {
    const { prepare, sizes } = preparer(limit);
    const progress: number[] = [];
    const prepared = await prepareNotesRequests(players(count), prepare, vi.fn(), (done, all) => {
      expect(all).toBe(count);
      progress.push(done);
    });
    expect(sizes).toEqual(expected);
    expect(prepared).toHaveLength(expected.length);
    expect(progress.at(-1)).toBe(count);
  });

  it.each([
    ["another failure", Number.POSITIVE_INFINITY, "p25", cloudFailure("DISK_FULL")],
    ["a single opponent still too large", 0, undefined, cloudFailure("NOTES_PAYLOAD_TOO_LARGE")],
  ])("on %s discards what was prepared and fails", async (_, limit, failOn, failure) => {
    const { prepare } = preparer(limit, failOn);
    const discard = vi.fn(async (id: string) => {
      if (id === "r1") throw cloudFailure("GONE");
    });
    await expect(prepareNotesRequests(players(45), prepare, discard)).rejects.toEqual(failure);
    expect(discard.mock.calls.map(([id]) => id)).toEqual(limit === 0 ? [] : ["r1"]);
  });
});

describe("sendNotesRequests", () => {
  const prepared = ["a", "b", "c"].map((id) => ({ request_id: id, path: `/out/${id}`, details: [] }));

  it("sends all in order", async () => {
    const send = vi.fn(async () => null);
    const progress: number[] = [];
    expect(await sendNotesRequests(prepared, send, (sent) => progress.push(sent))).toEqual({ sent: 3, error: null });
    expect(progress).toEqual([1, 2, 3]);
  });

  it("stops at the first failure", async () => {
    const send = vi.fn(async (r: { request_id: string }) => {
      if (r.request_id === "b") throw cloudFailure("RATE_LIMITED");
    });
    expect(await sendNotesRequests(prepared, send)).toEqual({ sent: 1, error: cloudFailure("RATE_LIMITED") });
    expect(send).toHaveBeenCalledTimes(2);
  });
});
