import { describe, expect, it } from "vitest";
import { AnalysisCache, analysisCacheKey, dropEmptyParams } from "./cache";

const answer = (n: number) => Promise.resolve(n);

describe("AnalysisCache", () => {
  it("evicts the least recently read entry, not the oldest stored one", () => {
    const cache = new AnalysisCache(300);
    for (let i = 0; i < 300; i += 1) cache.set(`k${i}`, "hands", answer(i));
    cache.get("k0");
    cache.set("k300", "hands", answer(300));
    expect(cache.size).toBe(300);
    expect(cache.get("k0")).toBeDefined();
    expect(cache.get("k1")).toBeUndefined();
    expect(cache.get("k300")).toBeDefined();
  });

  it("storing a key again replaces its entry and makes it the newest", () => {
    const cache = new AnalysisCache(2);
    const first = answer(1);
    const second = answer(2);
    cache.set("a", "summary", first);
    cache.set("b", "summary", answer(3));
    cache.set("a", "summary", second);
    cache.set("c", "summary", answer(4));
    expect(cache.keys()).toEqual(["a", "c"]);
    expect(cache.holds("a", second)).toBe(true);
    expect(cache.holds("a", first)).toBe(false);
  });

  it("drops every parameter variant of the named routes and nothing else", () => {
    const cache = new AnalysisCache();
    cache.set("hands?1", "hands", answer(1));
    cache.set("hands?2", "hands", answer(2));
    cache.set("hand/7", "hand/7", answer(3));
    cache.set("summary?1", "summary", answer(4));
    cache.deleteRoutes(["hands", "hand/7"]);
    expect(cache.keys()).toEqual(["summary?1"]);
  });

  it("holds() does not change the order of use", () => {
    const cache = new AnalysisCache(2);
    const a = answer(1);
    cache.set("a", "r", a);
    cache.set("b", "r", answer(2));
    cache.holds("a", a);
    cache.set("c", "r", answer(3));
    expect(cache.keys()).toEqual(["b", "c"]);
  });
});

describe("dropEmptyParams", () => {
  it("drops null, absent and empty texts but keeps 0 and false", () => {
    expect(dropEmptyParams({ a: null, b: undefined, c: "", d: 0, e: false, f: " ", g: "x" })).toEqual({
      d: 0,
      e: false,
      f: " ",
      g: "x",
    });
  });
});

describe("analysisCacheKey", () => {
  it.each([
    [
      "sorts the pairs by name",
      "hands",
      { sort: "date", page: 1, size: 50, lang: "en", dir: "desc" },
      'hands?[["dir","desc"],["lang","en"],["page",1],["size",50],["sort","date"]]',
    ],
    ["leaves out empty members", "summary", { lang: "en", hero: "", name: null }, 'summary?[["lang","en"]]'],
    ["keeps numbers as numbers", "hands", { page: 1 }, 'hands?[["page",1]]'],
    ["keeps texts as texts", "hands", { page: "1" }, 'hands?[["page","1"]]'],
    ["has an empty list without parameters", "meta", {}, "meta?[]"],
  ])("%s", (_case, route, params, key) => {
    expect(analysisCacheKey(route, params)).toBe(key);
  });

  it('tells page 1 from page "1"', () => {
    expect(analysisCacheKey("hands", { page: 1 })).not.toBe(analysisCacheKey("hands", { page: "1" }));
  });
});
