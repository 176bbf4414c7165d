import { describe, expect, it } from "vitest";
import type { AccountRecord } from "../../worker";
import {
  currentStep,
  extensionReady,
  isChromeOnboarding,
  onboardingPosition,
  railSteps,
  stepState,
  storeExtensionReady,
  waitedSeconds,
  waitedText,
} from "./onboardingSteps";

const ACCOUNT: AccountRecord = { account_id: "a", nickname: "LotusPond", brand: "NATURAL8", active: true };
const chromeState = (fields: { active?: string; connected?: boolean; outdated?: boolean }) => ({
  active: "safari",
  connected: false,
  outdated: false,
  ...fields,
});

describe("Chrome mode", () => {
  it.each([
    ["darwin", "safari", "safari", false],
    ["win32", "safari", "safari", true],
    ["darwin", "chrome", "safari", true],
    ["darwin", "safari", "chrome", true],
  ])("platform %s, browser kind %s, Chrome's active %s → %s", (platform, kind, active, expected) => {
    expect(isChromeOnboarding({ platform, browser: { kind }, chrome: chromeState({ active }) })).toBe(expected);
  });

  it("needs no Chrome record", () => {
    expect(isChromeOnboarding({ platform: "darwin", browser: {}, chrome: null })).toBe(false);
  });
});

describe("extension ready", () => {
  it.each([
    [{ connected: true }, true],
    [{ connected: true, outdated: true }, false],
    [{ connected: false }, false],
  ])("the store's Chrome %j → %s", (fields, expected) => {
    expect(storeExtensionReady(chromeState(fields))).toBe(expected);
  });

  it("is always ready outside Chrome mode, else when the store or the card's last report says so", () => {
    expect(extensionReady(false, false, false)).toBe(true);
    expect(extensionReady(true, false, false)).toBe(false);
    expect(extensionReady(true, true, false)).toBe(true);
    expect(extensionReady(true, false, true)).toBe(true);
  });
});

describe("position and current step", () => {
  it.each([
    [null, "closed", 1],
    [null, "waiting_login", 2],
    [null, "login_expired", 2],
    [null, "identifying", 2],
    [ACCOUNT, "closed", 3],
    [ACCOUNT, "connected", 3],
  ] as const)("account %j, browser %s → position %i", (account, status, expected) => {
    expect(onboardingPosition(account, status)).toBe(expected);
  });

  it.each([
    // [Chrome mode, position, extension ready, current step]
    [false, 1, false, 1],
    [false, 2, true, 2],
    [false, 3, true, 3],
    [true, 1, false, 2],
    [true, 1, true, 3],
    [true, 2, false, 3],
    [true, 3, false, 4],
  ] as const)("Chrome %s, position %i, extension ready %s → step %i", (chrome, position, ready, expected) => {
    expect(currentStep(chrome, position, ready)).toBe(expected);
  });

  it("has three Safari steps and four Chrome steps, the extension second", () => {
    expect(railSteps(false).map((s) => s.titleKey)).toEqual(["ob.step1.t", "ob.step2.t", "ob.step3.t"]);
    expect(railSteps(true).map((s) => s.titleKey)).toEqual([
      "ob.step1.t",
      "ob.ext.step.t",
      "ob.step2.t_chrome",
      "ob.step3.t",
    ]);
    expect([1, 2, 3].map((step) => stepState(step, 2))).toEqual(["done", "current", "pending"]);
  });
});

describe("waited clock", () => {
  const since = "2026-01-05T10:00:00.000Z";
  const at = (seconds: number) => Date.parse(since) + seconds * 1000;

  it("rounds to whole seconds and never goes below 0; no readable start counts as 0", () => {
    expect(waitedSeconds(since, at(44.6))).toBe(45);
    expect(waitedSeconds(since, at(-3))).toBe(0);
    expect(waitedSeconds(null, at(30))).toBe(0);
    expect(waitedSeconds("soon", at(30))).toBe(0);
  });

  it.each([
    [0, "0:00"],
    [45, "0:45"],
    [59, "0:59"],
    [60, "duration 60"],
    [75, "duration 75"],
  ])("%i s → %s", (seconds, expected) => {
    expect(waitedText(seconds, (s) => `duration ${s}`)).toBe(expected);
  });
});
