import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { WorkerError, timeoutError } from "../worker";
import { AnalysisError, fetchAnalysis, postAnalysis, routesChangedBy } from "./client";
import {
  actionProfitHandRoute,
  handReviewRoute,
  handRoute,
  playerNoteRoute,
  playerProfileRoute,
  rangeCompareRoute,
} from "./routes";
import { FakeAnalysisWorker, deferred, ok } from "./testing/fakeAnalysisWorker";
import { analysisCache, analysisVersion, clearAnalysisCache, invalidateRoutes } from "./versions";
import { transportHook } from "../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

beforeEach(() => {
  clearAnalysisCache();
  worker = new FakeAnalysisWorker();
  transport.use(worker);
});

afterEach(() => {});

/** The code a call fails with. */
async function codeOf(call: Promise<unknown>): Promise<string> {
  try {
    await call;
  } catch (failure) {
    if (failure instanceof AnalysisError) return failure.code;
    throw failure;
  }
  throw new Error("the call did not fail");
}

describe("fetchAnalysis", () => {
  it("sends analysis.get with the route and the non-empty parameters", async () => {
    worker.answer("hands", { items: [] });
    await expect(fetchAnalysis("hands", { lang: "en", page: 0, hero: "", name: null })).resolves.toEqual({ items: [] });
    expect(worker.requests.at(-1)).toEqual({
      method: "analysis.get",
      params: { route: "hands", params: { lang: "en", page: 0 } },
    });
  });

  it.each([
    ["an error text in data, even with status 200", { status: 200, data: { error: "not found" } }, "not found"],
    ["the error text wins over the status", { status: 500, data: { error: "ANALYSIS_EMPTY" } }, "ANALYSIS_EMPTY"],
    ["another status without an error text", { status: 404, data: { items: [] } }, "HTTP_404"],
    ["an empty error text counts as none", { status: 503, data: { error: "" } }, "HTTP_503"],
    ["an answer that is not an object", null, "BAD_ANSWER"],
    ["an answer without a status", { data: {} }, "BAD_ANSWER"],
  ])("fails on %s", async (_case, answer, code) => {
    worker.answer("summary", () => answer);
    expect(await codeOf(fetchAnalysis("summary"))).toBe(code);
  });

  it("turns a worker failure into its code", async () => {
    worker.answer("summary", () => {
      throw timeoutError("analysis.get");
    });
    expect(await codeOf(fetchAnalysis("summary"))).toBe("TIMEOUT");
  });

  it("passes any other failure unchanged", async () => {
    const failure = new TypeError("listeners failed");
    worker.answer("summary", () => {
      throw failure;
    });
    await expect(fetchAnalysis("summary")).rejects.toBe(failure);
  });

  it("shares one worker request between identical asks, also while it runs", async () => {
    const answer = deferred();
    worker.answer("hands", () => answer.promise);
    const first = fetchAnalysis("hands", { page: 1, lang: "en" });
    const second = fetchAnalysis("hands", { lang: "en", page: 1, q: "" });
    answer.resolve(ok({ total: 3 }));
    await expect(Promise.all([first, second])).resolves.toEqual([{ total: 3 }, { total: 3 }]);
    expect(worker.getsOf("hands")).toHaveLength(1);
    await fetchAnalysis("hands", { page: 1, lang: "en" });
    expect(worker.getsOf("hands")).toHaveLength(1);
  });

  it('asks page 1 and page "1" separately', async () => {
    worker.answer("hands", {});
    await fetchAnalysis("hands", { page: 1 });
    await fetchAnalysis("hands", { page: "1" });
    expect(worker.getsOf("hands")).toHaveLength(2);
  });

  it("asks the worker again after a failed request", async () => {
    let calls = 0;
    worker.answer("summary", () => (++calls === 1 ? { status: 500, data: {} } : ok({ n: 1 })));
    expect(await codeOf(fetchAnalysis("summary"))).toBe("HTTP_500");
    await expect(fetchAnalysis("summary")).resolves.toEqual({ n: 1 });
    expect(calls).toBe(2);
  });

  it("a failure of an evicted request does not remove the newer entry of its key", async () => {
    const slow = deferred();
    let calls = 0;
    worker.answer("summary", () => (++calls === 1 ? slow.promise : ok({ fresh: true })));
    const old = fetchAnalysis("summary");
    invalidateRoutes(["summary"]);
    await expect(fetchAnalysis("summary")).resolves.toEqual({ fresh: true });
    slow.resolve({ status: 500, data: {} });
    expect(await codeOf(old)).toBe("HTTP_500");
    await fetchAnalysis("summary");
    expect(calls).toBe(2);
  });
});

describe("postAnalysis", () => {
  async function cacheRoutes(routes: string[]) {
    for (const route of routes) {
      worker.answer(route, { route });
      await fetchAnalysis(route, { lang: "en" });
    }
  }

  it("after a hand review drops the hands list, the id list and that hand, and keeps the rest", async () => {
    await cacheRoutes(["hands", "hand_ids", "hand/H%2F1", "hand/H2", "summary", "meta"]);
    worker.postHandlers.set("hand/H%2F1/review", () => ok(null));
    const before = analysisVersion("summary");
    await postAnalysis("hand/H%2F1/review", { tags: ["misplay"], note: "" });
    expect(worker.posts).toEqual([{ route: "hand/H%2F1/review", params: { tags: ["misplay"], note: "" } }]);
    const routes = analysisCache.keys().map((key) => key.slice(0, key.indexOf("?")));
    expect(routes.sort()).toEqual(["hand/H2", "meta", "summary"]);
    expect(analysisVersion("summary")).toBe(before);
    expect(analysisVersion("hands")).not.toBe(analysisVersion(null));
  });

  it("after an opponent note drops the list, that opponent and his profile", async () => {
    await cacheRoutes(["players", "player/12", "player/12/profile", "player/13", "summary"]);
    worker.postHandlers.set("player/12/note", () => ok(null));
    await postAnalysis("player/12/note", { tags: [], notes: "limps a lot" });
    const routes = analysisCache.keys().map((key) => key.slice(0, key.indexOf("?")));
    expect(routes.sort()).toEqual(["player/13", "summary"]);
  });

  it("after any other route clears the whole cache", async () => {
    await cacheRoutes(["summary", "meta"]);
    worker.postHandlers.set("settings/x", () => ok({ done: true }));
    const before = analysisVersion("meta");
    await expect(postAnalysis("settings/x", {})).resolves.toEqual({ done: true });
    expect(analysisCache.size).toBe(0);
    expect(analysisVersion("meta")).not.toBe(before);
  });

  it("fails with the status only and changes nothing in the cache", async () => {
    await cacheRoutes(["hands"]);
    worker.postHandlers.set("hand/1/review", () => ({ status: 400, data: { error: "bad tags" } }));
    expect(await codeOf(postAnalysis("hand/1/review", { tags: [] }))).toBe("HTTP_400");
    expect(analysisCache.size).toBe(1);
  });

  it("passes a worker failure unchanged", async () => {
    const failure = timeoutError("analysis.post");
    worker.postHandlers.set("hand/1/review", () => {
      throw failure;
    });
    await expect(postAnalysis("hand/1/review", {})).rejects.toBeInstanceOf(WorkerError);
  });
});

describe("routesChangedBy", () => {
  it.each([
    ["hand/A1/review", ["hands", "hand_ids", "hand/A1"]],
    ["hand/a%20b/review", ["hands", "hand_ids", "hand/a%20b"]],
    ["player/7/note", ["players", "player/7", "player/7/profile"]],
    ["player/x y/note", ["players", "player/x y", "player/x y/profile"]],
    ["hand//review", null],
    ["hand/1/notes", null],
    ["anything", null],
  ])("%s → %j", (route, routes) => {
    expect(routesChangedBy(route)).toEqual(routes);
  });
});

describe("versions", () => {
  it("clearing advances the generation and forgets route versions; invalidating advances only the named routes", () => {
    clearAnalysisCache();
    const [generation] = analysisVersion("hands").split(":");
    invalidateRoutes(["hands", "hands"]);
    expect(analysisVersion("hands")).toBe(`${generation}:1`);
    expect(analysisVersion("summary")).toBe(`${generation}:0`);
    clearAnalysisCache();
    expect(analysisVersion("hands")).toBe(`${Number(generation) + 1}:0`);
  });
});

describe("route builders", () => {
  it("encode hand and chart ids and keep opponent ids as they are", () => {
    expect([handRoute("GG-1/2 #3"), handReviewRoute("H 1"), actionProfitHandRoute("a/b")]).toEqual([
      "hand/GG-1%2F2%20%233",
      "hand/H%201/review",
      "action_profit/hand/a%2Fb",
    ]);
    expect([playerProfileRoute(42), playerNoteRoute("42"), rangeCompareRoute("BTN open/15bb")]).toEqual([
      "player/42/profile",
      "player/42/note",
      "range_compare/BTN%20open%2F15bb",
    ]);
  });

  it("a review saved through the builders invalidates the hand the builders name", () => {
    expect(routesChangedBy(handReviewRoute("a/b"))).toContain(handRoute("a/b"));
  });
});
