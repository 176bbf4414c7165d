import { describe, expect, it, vi } from "vitest";
import { ReviewSaver, type ReviewPair, type SaveStatus } from "./reviewSaver";

function deferred() {
  let resolve!: () => void;
  let reject!: (failure: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(initial: ReviewPair = { tags: ["review"], note: "" }) {
  const posts: Array<{ pair: ReviewPair; settle: ReturnType<typeof deferred> }> = [];
  const statuses: SaveStatus[] = [];
  const lost = vi.fn();
  const saver = new ReviewSaver(initial, {
    post: (pair) => {
      const settle = deferred();
      posts.push({ pair, settle });
      return settle.promise;
    },
    codeOf: (failure) => String(failure),
    onStatus: (status) => statuses.push(status),
    onLostOnLeave: lost,
  });
  return { saver, posts, statuses, lost };
}

describe("review saver", () => {
  it("sends nothing for the pair it started from or saved last", async () => {
    const { saver, posts } = setup();
    await saver.save({ tags: ["review"], note: "" });
    expect(posts).toHaveLength(0);
    const done = saver.save({ tags: ["review"], note: "x" });
    posts[0].settle.resolve();
    await done;
    await saver.save({ tags: ["review"], note: "x" });
    expect(posts).toHaveLength(1);
  });

  it("treats the tags' order as part of the pair", async () => {
    const { saver, posts } = setup({ tags: ["a", "b"], note: "" });
    void saver.save({ tags: ["b", "a"], note: "" });
    expect(posts.map((p) => p.pair.tags)).toEqual([["b", "a"]]);
  });

  it("shows saving then saved", async () => {
    const { saver, posts, statuses } = setup();
    const done = saver.save({ tags: [], note: "" });
    expect(statuses).toEqual([{ kind: "saving" }]);
    posts[0].settle.resolve();
    await done;
    expect(statuses).toEqual([{ kind: "saving" }, { kind: "saved" }]);
  });

  it("rolls back after a failure, so saving the same text again retries", async () => {
    const { saver, posts, statuses, lost } = setup();
    const first = saver.save({ tags: ["review"], note: "fold was wrong" });
    posts[0].settle.reject("TIMEOUT");
    await first;
    expect(statuses.at(-1)).toEqual({ kind: "failed", code: "TIMEOUT", failure: "TIMEOUT" });
    expect(saver.saved).toEqual({ tags: ["review"], note: "" });
    const again = saver.save({ tags: ["review"], note: "fold was wrong" });
    expect(posts).toHaveLength(2);
    posts[1].settle.resolve();
    await again;
    expect(lost).not.toHaveBeenCalled();
  });

  it("hands a failure while leaving to the lost-on-leave report", async () => {
    const { saver, posts, statuses, lost } = setup();
    const done = saver.save({ tags: [], note: "last words" }, true);
    posts[0].settle.reject("WORKER_EXITED");
    await done;
    expect(lost).toHaveBeenCalledWith("WORKER_EXITED");
    expect(statuses.at(-1)).toEqual({ kind: "saving" });
  });

  it("runs one save at a time and sends only the newest change that waited", async () => {
    const { saver, posts } = setup();
    const first = saver.save({ tags: [], note: "a" });
    void saver.save({ tags: [], note: "ab" });
    void saver.save({ tags: [], note: "abc" });
    expect(posts).toHaveLength(1);
    posts[0].settle.resolve();
    await vi.waitFor(() => expect(posts).toHaveLength(2));
    expect(posts[1].pair.note).toBe("abc");
    posts[1].settle.resolve();
    await first;
    expect(saver.saved.note).toBe("abc");
  });

  it("retries a waiting change after a failed save, and a failed final save behind it is reported", async () => {
    const { saver, posts, statuses, lost } = setup();
    const first = saver.save({ tags: [], note: "a" });
    void saver.save({ tags: [], note: "ab" }, true);
    posts[0].settle.reject("TIMEOUT");
    await vi.waitFor(() => expect(posts).toHaveLength(2));
    expect(statuses.some((s) => s.kind === "failed")).toBe(false);
    posts[1].settle.reject("BRIDGE");
    await first;
    expect(lost).toHaveBeenCalledOnce();
    expect(lost).toHaveBeenCalledWith("BRIDGE");
  });
});
