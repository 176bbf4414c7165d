import { describe, expect, it } from "vitest";
import {
  checkLabel,
  elapsedSeconds,
  failedCount,
  fixButtonsFor,
  fixRechecks,
  formatClock,
  incidentExplanationKey,
  isChromeMode,
  openChecks,
  readPreflightResult,
  remedyStepKeys,
} from "./browserChecks";

describe("reading the check answer", () => {
  it.each([[null], [undefined], ["ready"], [[]], [{ ready: true }], [{ items: "none" }]])(
    "%j is no answer",
    (answer) => {
      expect(readPreflightResult(answer)).toBeNull();
    },
  );

  it("keeps the checks with an id, in order, and reads missing flags as false", () => {
    const result = readPreflightResult({
      browser: "safari",
      items: [
        { id: "safari_running", status: "ok" },
        { status: "fail", code: "X" },
        "automation",
        { id: "logged_in", status: "fail", code: "AUTH_REQUIRED", nickname: "" },
        { id: "downloads", status: 7 },
      ],
    });
    expect(result).toEqual({
      ready: false,
      busy: false,
      browser: "safari",
      items: [
        { id: "safari_running", status: "ok", code: null, nickname: null },
        { id: "logged_in", status: "fail", code: "AUTH_REQUIRED", nickname: null },
        { id: "downloads", status: "unknown", code: null, nickname: null },
      ],
    });
  });

  it("lists every check but the passed ones and counts only failures", () => {
    const result = readPreflightResult({
      items: [
        { id: "a", status: "ok" },
        { id: "b", status: "fail" },
        { id: "c", status: "unknown" },
        { id: "d", status: "odd" },
        { id: "e", status: "fail" },
      ],
    })!;
    expect(openChecks(result).map((c) => c.id)).toEqual(["b", "c", "d", "e"]);
    expect(failedCount(result)).toBe(2);
  });
});

describe("Chrome mode", () => {
  it.each([
    ["chrome", "safari", "safari", true],
    ["safari", "chrome", "chrome", false],
    [null, "chrome", "safari", true],
    [null, undefined, "chrome", true],
    [null, undefined, undefined, false],
  ] as const)("answer %s, browser kind %s, chrome active %s → %s", (answer, kind, active, expected) => {
    const result = answer === null ? null : { browser: answer };
    expect(isChromeMode(result, kind === undefined ? {} : { kind }, active === undefined ? null : { active })).toBe(
      expected,
    );
  });
});

describe("check texts", () => {
  it("names the logged-in nickname when the worker knows it", () => {
    expect(checkLabel({ id: "logged_in", status: "ok", nickname: "LotusPond" })).toEqual({
      key: "pf.logged_in_as",
      args: { nickname: "LotusPond" },
    });
    expect(checkLabel({ id: "logged_in", status: "fail" })).toEqual({ key: "pf.logged_in", args: {} });
  });

  it.each([
    ["ACCESSIBILITY_DENIED", [], "incident.ACCESSIBILITY_DENIED.b"],
    ["NOT_A_CODE", [], "incident.NOT_A_CODE"],
    // Bodies written for a job incident need arguments a check does not have.
    ["AUTH_REQUIRED", ["code"], "incident.AUTH_REQUIRED"],
    ["DISK_FULL", [], "incident.DISK_FULL"],
    ["NETWORK_UNAVAILABLE", [], "incident.NETWORK_UNAVAILABLE"],
    ["NETWORK_UNAVAILABLE", ["retried"], "incident.NETWORK_UNAVAILABLE.b"],
  ])("explains %s (arguments %j) by %s", (code, supplied, key) => {
    expect(incidentExplanationKey(code, supplied)).toBe(key);
  });

  it("lists only the remedy steps that exist", () => {
    expect(remedyStepKeys("EXTENSION_MISSING")).toHaveLength(4);
    expect(remedyStepKeys("ACCESSIBILITY_DENIED")).toEqual([
      "remedy.ACCESSIBILITY_DENIED.1",
      "remedy.ACCESSIBILITY_DENIED.2",
    ]);
    expect(remedyStepKeys("HTTP_429")).toEqual([]);
  });
});

describe("fix buttons", () => {
  it.each([
    ["SAFARI_NOT_RUNNING", null, ["open_login"]],
    ["NO_POKERCRAFT_TAB", null, ["open_login"]],
    ["AUTH_REQUIRED", null, ["open_login"]],
    ["BROWSER_CLOSED", null, ["open_login"]],
    ["ACCESSIBILITY_DENIED", null, ["request_accessibility", "accessibility_settings"]],
    ["EXTENSION_MISSING", "/ext", ["reveal_extension", "copy_extensions_url"]],
    ["EXTENSION_OUTDATED", "/ext", ["reveal_extension", "copy_extensions_url"]],
    ["EXTENSION_MISSING", null, []],
    ["EXTENSION_OUTDATED", "", []],
    ["AUTOMATION_DENIED", null, ["automation_settings"]],
    ["SAFARI_JS_DISABLED", null, []],
    ["NOT_A_CODE", "/ext", []],
    [null, null, []],
  ] as const)("%s with extension folder %j → %j", (code, dir, kinds) => {
    expect(fixButtonsFor(code, dir).map((b) => b.kind)).toEqual(kinds);
  });

  it("re-checks only after opening PokerCraft or asking for key presses", () => {
    expect(
      (
        [
          "open_login",
          "request_accessibility",
          "accessibility_settings",
          "automation_settings",
          "reveal_extension",
          "copy_extensions_url",
        ] as const
      ).filter(fixRechecks),
    ).toEqual(["open_login", "request_accessibility"]);
  });
});

describe("clocks", () => {
  it.each([
    [0, "0:00"],
    [9.99, "0:09"],
    [75, "1:15"],
    [3600, "60:00"],
    [-5, "0:00"],
    [Number.NaN, "0:00"],
  ])("%d s reads %s", (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });

  it("counts whole seconds from a time and never below zero", () => {
    const now = Date.parse("2026-01-05T10:01:15.900Z");
    expect(elapsedSeconds("2026-01-05T10:00:00.000Z", now)).toBe(75);
    expect(elapsedSeconds("2026-01-05T10:05:00.000Z", now)).toBe(0);
    expect(elapsedSeconds(null, now)).toBe(0);
    expect(elapsedSeconds("not a time", now)).toBe(0);
  });
});
