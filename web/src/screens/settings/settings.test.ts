import { describe, expect, it, vi } from "vitest";
import type { CollectJob } from "../../worker";
import {
  FALLBACK_TIME_ZONES,
  autoBrowserKey,
  browserChoiceLocked,
  collectsWithChrome,
  releaseNoon,
  timeZoneChoices,
  timeZoneRow,
} from "./settings";

describe("timeZoneChoices", () => {
  it("is the platform's list when it has one", () => {
    expect(timeZoneChoices({ supportedValuesOf: () => ["Europe/Paris", "UTC"] })).toEqual(["Europe/Paris", "UTC"]);
  });

  it.each([
    ["no list function", {}],
    ["an empty list", { supportedValuesOf: () => [] }],
    [
      "a list function that throws",
      {
        supportedValuesOf: () => {
          throw new RangeError("unsupported");
        },
      },
    ],
  ])("falls back to UTC and Ho Chi Minh City with %s", (_, supported) => {
    expect(timeZoneChoices(supported)).toEqual(["UTC", "Asia/Ho_Chi_Minh"]);
  });

  it("asks the platform by default", () => {
    const spy = vi.spyOn(Intl, "supportedValuesOf").mockReturnValue(["Asia/Tokyo"]);
    try {
      expect(timeZoneChoices()).toEqual(["Asia/Tokyo"]);
      expect(spy).toHaveBeenCalledWith("timeZone");
    } finally {
      spy.mockRestore();
    }
  });
});

describe("timeZoneRow", () => {
  const zones = ["Asia/Tokyo", "Europe/Paris"];
  it.each([
    ["system", "system", zones],
    [undefined, "system", zones],
    ["", "system", zones],
    ["Europe/Paris", "Europe/Paris", zones],
    // Known to the platform but missing from its list: offered in its place.
    ["UTC", "UTC", ["Asia/Tokyo", "Europe/Paris", "UTC"]],
    // Unknown: times follow the computer's zone, and so does the row.
    ["Mars/Olympus_Mons", "system", zones],
  ])("%j shows %j", (setting, value, offered) => {
    expect(timeZoneRow(setting, zones)).toEqual({ value, zones: offered });
  });

  it("never changes the list it was given", () => {
    const list = [...FALLBACK_TIME_ZONES];
    timeZoneRow("Europe/Paris", list);
    expect(list).toEqual(["UTC", "Asia/Ho_Chi_Minh"]);
  });
});

describe("collection browser", () => {
  const job = (state: string) => ({ job_id: "j1", state }) as unknown as CollectJob;

  it.each([
    ["download", true],
    ["discover", true],
    ["analysis", true],
    ["paused", false],
    ["interrupted", false],
    ["needs_user", false],
    ["idle", false],
    ["completed", false],
    ["completed_with_issues", false],
    ["cancelled", false],
    ["failed", false],
  ])("a job in state %s locks the choice: %s", (state, locked) => {
    expect(browserChoiceLocked(job(state), null)).toBe(locked);
  });

  it.each([
    [null, false],
    [{ available: true }, false],
    [{ available: false }, true],
  ])("with no job and the Chrome record %j the choice is locked: %s", (chrome, locked) => {
    expect(browserChoiceLocked(null, chrome)).toBe(locked);
  });

  it.each([
    [{ kind: "chrome" }, { active: "safari" }, true],
    [{ kind: "safari" }, { active: "chrome" }, false],
    [{}, { active: "chrome" }, true],
    [{}, null, false],
  ])("browser %j with Chrome record %j collects with Chrome: %s", (browser, chrome, expected) => {
    expect(collectsWithChrome(browser, chrome)).toBe(expected);
  });

  it.each([
    [{ default_browser: "chrome" }, "browser.chrome"],
    [{ default_browser: "safari" }, "browser.safari"],
    [null, "browser.safari"],
  ])("the automatic entry with %j names %s", (chrome, key) => {
    expect(autoBrowserKey(chrome)).toBe(key);
  });
});

describe("releaseNoon", () => {
  it("is noon local time of the build's day", () => {
    expect(releaseNoon("20261028003")).toBe(new Date(2026, 9, 28, 12).getTime());
    expect(releaseNoon(" 20261028003\n")).toBe(new Date(2026, 9, 28, 12).getTime());
  });

  it.each(["dev", "", "2026102800", "202610280031", "20261328003", "20260230001"])("has none for %j", (build) => {
    expect(releaseNoon(build)).toBeNull();
  });
});
