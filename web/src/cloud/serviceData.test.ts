import { describe, expect, it } from "vitest";
import { readNotesRequests } from "./serviceData";

describe("readNotesRequests", () => {
  it.each([
    ["a list that is not one", { requests: "r1" }],
    ["an answer that is not an object", [{ request_id: "r1", status: "done" }]],
    ["no answer", null],
  ])("fails on %s", (_, answer) => {
    expect(() => readNotesRequests(answer)).toThrow(expect.objectContaining({ code: "BAD_RESPONSE" }));
  });

  it("reads absent opponents and texts of the wrong type as none", () => {
    expect(readNotesRequests({}).records).toEqual([]);
    const { records, skipped } = readNotesRequests({
      requests: [
        { request_id: "r1", status: "done", created_at: 5, reason: ["x"] },
        { request_id: "", status: "done" },
        { request_id: "r3", status: null },
        { request_id: "r4", status: "queued", opponents: [{ nickname: "A" }] },
      ],
    });
    expect(records).toEqual([
      { request_id: "r1", status: "done", opponents: [], created_at: null, updated_at: null, reason: null },
    ]);
    expect(skipped).toEqual([
      "#1: request_id is not a text",
      "#2: status is not a text",
      "#3: an opponent without a nickname and status",
    ]);
  });
});
