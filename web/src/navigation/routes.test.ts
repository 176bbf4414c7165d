// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { go } from "./router";
import { defaultRoute, itemHref, knownRoute, parseHash, parseQuery, routeHref } from "./routes";

describe("parseHash and knownRoute", () => {
  // [hash, path, id, known route]
  it.each([
    ["#/hands/42?x=1", "hands", "42", "hands"],
    ["#/players/", "players", undefined, "players"],
    ["#/players/Mr%20X%2F1", "players", "Mr X/1", "players"],
    ["#/collect/zip", "collect/zip", undefined, "collect/zip"],
    ["#/overview?tab=leaks", "overview", undefined, "overview"],
    ["#settings", "settings", undefined, "settings"],
    ["", "", undefined, null],
    ["#/", "", undefined, null],
    ["#/nowhere", "nowhere", undefined, null],
    ["#/overview/3", "overview/3", undefined, null],
    ["#/handsome/3", "handsome/3", undefined, null],
    // A malformed escape makes the hash unknown, so the default route takes over.
    ["#/hands/%E0%A4%A", "", undefined, null],
    ["#/players/%zz?q=1", "", undefined, null],
  ])("%s", (hash, path, id, known) => {
    expect(parseHash(hash)).toEqual([path, id]);
    expect(knownRoute(hash)).toBe(known);
  });

  it("reads the query, leaving a malformed escape as it stands", () => {
    expect(parseQuery("#/hands?page=2&q=a+b%26c")).toEqual({ page: "2", q: "a b&c" });
    expect(parseQuery("#/hands?q=%zz")).toEqual({ q: "%zz" });
    expect(parseQuery("#/hands")).toEqual({});
  });
});

describe("links", () => {
  it.each([
    [routeHref("hands", { page: 2, sort: "", q: null }), "#/hands?page=2"],
    [routeHref("hands", { sort: "", q: undefined }), "#/hands"],
    [routeHref("players", { q: "a b&c" }), "#/players?q=a+b%26c"],
    [routeHref("collect/zip"), "#/collect/zip"],
    [itemHref("players", "Mr X/1"), "#/players/Mr%20X%2F1"],
    [itemHref("hands", 42), "#/hands/42"],
  ])("%s", (href, expected) => {
    expect(href).toBe(expected);
  });

  it("an item link reads back as its id", () => {
    expect(parseHash(itemHref("players", "Lê Văn?#%"))).toEqual(["players", "Lê Văn?#%"]);
  });
});

describe("go", () => {
  afterEach(() => {
    window.location.hash = "";
  });

  it("drops the id and the query, and leaves an exact hash alone", () => {
    window.location.hash = "#/hands/42?x=1";
    go("hands");
    expect(window.location.hash).toBe("#/hands");

    window.location.hash = "#/collect";
    const before = window.history.length;
    go("collect");
    expect(window.location.hash).toBe("#/collect");
    expect(window.history.length).toBe(before);
  });
});

describe("defaultRoute", () => {
  it.each([
    [true, "verified", "overview"],
    [false, "verified", "collect"],
    [true, "building", "collect"],
    [true, undefined, "collect"],
  ] as const)("accounts %s, analysis %s → %s", (hasAccounts, status, route) => {
    expect(defaultRoute(hasAccounts, status)).toBe(route);
  });
});
