import { describe, expect, it } from "vitest";
import { PARAMS_BYTES_MAX } from "../../worker";
import {
  aofHands,
  appendEntries,
  fitsOneRequest,
  newPaths,
  readEntries,
  removeEntry,
  requestGroups,
  summarise,
  type ZipFileEntry,
} from "./zipImport";

const entry = (path: string, fields: Partial<ZipFileEntry> = {}): ZipFileEntry => ({
  path,
  name: path.split("/").pop() ?? path,
  hands: 10,
  status: "ready",
  owner: { nickname: "LotusPond" },
  ...fields,
});

describe("reading the inspected entries", () => {
  it("keeps the fields, names a row from its path and treats an unknown status as unreadable", () => {
    expect(
      readEntries([
        {
          path: "/d/a.zip",
          name: "a.zip",
          hands: 12,
          status: "ready",
          owner: { nickname: "N", evidence: "pending_proof" },
        },
        { path: "/d/b.zip", hands: null, status: "weird", owner: null },
        { name: "no-path.zip", status: "ready" },
        "junk",
      ]),
    ).toEqual([
      {
        path: "/d/a.zip",
        name: "a.zip",
        hands: 12,
        status: "ready",
        owner: { nickname: "N", evidence: "pending_proof" },
      },
      { path: "/d/b.zip", name: "b.zip", hands: null, status: "unreadable", owner: null },
    ]);
  });

  it.each([[null], [{}], ["text"]])("answers no entries for %j", (answer) => {
    expect(readEntries(answer)).toEqual([]);
  });
});

describe("the list", () => {
  it("sends only paths without a row, each once", () => {
    expect(newPaths([entry("/a.zip")], ["/a.zip", "/b.zip", "/b.zip", "/c.zip"])).toEqual(["/b.zip", "/c.zip"]);
    expect(newPaths([entry("/a.zip")], ["/a.zip"])).toEqual([]);
  });

  it("appends in order and keeps the first row of a path listed meanwhile", () => {
    const first = entry("/a.zip");
    const list = appendEntries([first], [entry("/a.zip", { status: "existing" }), entry("/b.zip")]);
    expect(list.map((e) => [e.path, e.status])).toEqual([
      ["/a.zip", "ready"],
      ["/b.zip", "ready"],
    ]);
    expect(removeEntry(list, "/a.zip").map((e) => e.path)).toEqual(["/b.zip"]);
  });
});

describe("the summary", () => {
  it.each<
    [string, ZipFileEntry[], string | null, { files: number; waiting: number; hands: number; nick: string | null }]
  >([
    ["nothing listed", [], null, { files: 0, waiting: 0, hands: 0, nick: null }],
    [
      "only files that are not ready",
      [
        entry("/1", { status: "existing" }),
        entry("/2", { status: "corrupt" }),
        entry("/3", { status: "unassigned", owner: null }),
        entry("/4", { status: "unreadable", owner: null }),
      ],
      "Logged",
      { files: 0, waiting: 1, hands: 0, nick: "Logged" },
    ],
    [
      "a ready file without a count adds 0",
      [entry("/1", { hands: null }), entry("/2", { hands: 7 })],
      null,
      { files: 2, waiting: 0, hands: 7, nick: "LotusPond" },
    ],
    [
      "the first ready file's owner wins over later owners and the logged-in account",
      [
        entry("/0", { status: "existing", owner: { nickname: "Old" } }),
        entry("/1"),
        entry("/2", { owner: { nickname: "Other" } }),
      ],
      "Logged",
      { files: 2, waiting: 0, hands: 20, nick: "LotusPond" },
    ],
    [
      "a ready file without an owner falls back to the logged-in account",
      [entry("/1", { owner: null })],
      "Logged",
      { files: 1, waiting: 0, hands: 10, nick: "Logged" },
    ],
  ])("%s", (_name, entries, loggedIn, expected) => {
    const summary = summarise(entries, loggedIn);
    expect({ files: summary.ready.length, waiting: summary.waiting, hands: summary.hands, nick: summary.nick }).toEqual(
      expected,
    );
  });
});

describe("the All-in or Fold count", () => {
  it.each([
    [{ hands: 186 }, 186],
    [{ hands: "42" }, 42],
    [{}, 0],
    [{ hands: "many" }, 0],
    [{ hands: -3 }, 0],
  ])("reads %j as %d", (args, expected) => {
    expect(aofHands(args)).toBe(expected);
  });
});

describe("request size", () => {
  const longPath = (n: number) => `/home/user/Downloads/${String(n).padStart(4, "0")}-${"x".repeat(900)}.zip`;

  it("keeps a few paths in one group", () => {
    expect(requestGroups(["/a.zip", "/b.zip"])).toEqual({ groups: [["/a.zip", "/b.zip"]], tooLong: [] });
    expect(fitsOneRequest(["/a.zip"])).toBe(true);
  });

  it("splits many paths into groups that each fit, in order, and sets apart a path that fits in none", () => {
    const paths = Array.from({ length: 200 }, (_, n) => longPath(n));
    const huge = `/${"é".repeat(PARAMS_BYTES_MAX)}.zip`;
    const { groups, tooLong } = requestGroups([...paths, huge]);
    expect(fitsOneRequest(paths)).toBe(false);
    expect(groups.length).toBeGreaterThan(1);
    expect(groups.flat()).toEqual(paths);
    for (const group of groups) {
      expect(fitsOneRequest(group)).toBe(true);
      expect(new TextEncoder().encode(JSON.stringify({ paths: group })).length).toBeLessThanOrEqual(PARAMS_BYTES_MAX);
    }
    expect(tooLong).toEqual([huge]);
  });

  // Two paths whose {"paths": [...]} takes `bytes` bytes of JSON.
  const pairOf = (bytes: number) => {
    const first = `/${"a".repeat(999)}`;
    // {"paths":[ + "first" + , + "second" + ]}
    const second = `/${"b".repeat(bytes - 17 - first.length - 1)}`;
    return [first, second];
  };

  it.each([
    ["one byte under the limit", PARAMS_BYTES_MAX - 1, 1],
    ["exactly the limit", PARAMS_BYTES_MAX, 1],
    ["one byte over the limit", PARAMS_BYTES_MAX + 1, 2],
  ])("keeps a list of %s in %d request(s)", (_what, bytes, requests) => {
    const pair = pairOf(bytes);
    expect(new TextEncoder().encode(JSON.stringify({ paths: pair })).length).toBe(bytes);
    const { groups, tooLong } = requestGroups(pair);
    expect(groups).toHaveLength(requests);
    expect(groups.flat()).toEqual(pair);
    expect(tooLong).toEqual([]);
    for (const group of groups) expect(fitsOneRequest(group)).toBe(true);
  });
});
