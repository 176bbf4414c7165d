// Pure logic of the first-run screen: Safari or Chrome, whether the Chrome
// extension is ready, where the user stands (welcome, waiting for the login,
// connected), the steps of the rail and the waited clock.

import type { AccountRecord, BrowserState, ChromeState } from "../../worker";

/** How often the extension card asks the worker for the checklist (ms). */
export const EXTENSION_POLL_INTERVAL = 5_000;
/** Period of the waiting clock (ms). */
export const WAIT_CLOCK_TICK_MS = 1_000;
/** The checklist item that tells whether the Chrome extension is running. */
export const EXTENSION_CHECK_ID = "chrome_extension";
/** The element the wait panel's help link scrolls to. */
export const SETUP_ANCHOR_ID = "ob-safari-setup";

/** Where the user stands: 1 welcome, 2 waiting for the login, 3 connected. */
export type Position = 1 | 2 | 3;

export interface ChromeModeInput {
  platform: string;
  browser: Pick<BrowserState, "kind">;
  chrome: Pick<ChromeState, "active"> | null;
}

/** Chrome mode: a Windows computer, or the worker collects (or would collect) through Chrome. */
export function isChromeOnboarding({ platform, browser, chrome }: ChromeModeInput): boolean {
  return platform === "win32" || browser.kind === "chrome" || chrome?.active === "chrome";
}

/** Whether the store says the extension is connected and up to date. */
export function storeExtensionReady(chrome: Pick<ChromeState, "connected" | "outdated"> | null): boolean {
  return chrome?.connected === true && chrome.outdated !== true;
}

/**
 * Whether the extension is ready: always outside Chrome mode; in Chrome mode
 * when the store says so, or when the extension card's last report was "ok"
 * (before its first report, the store's value when the screen opened).
 */
export function extensionReady(chromeMode: boolean, storeReady: boolean, lastReport: boolean): boolean {
  return !chromeMode || storeReady || lastReport;
}

/** The position: connected once an account is logged in, welcome while the browser is closed, else waiting. */
export function onboardingPosition(account: AccountRecord | null, browserStatus: string): Position {
  if (account !== null) return 3;
  return browserStatus === "closed" ? 1 : 2;
}

export interface RailStep {
  titleKey: string;
  descKey: string;
}

const WELCOME: RailStep = { titleKey: "ob.step1.t", descKey: "ob.step1.d" };
const EXTENSION: RailStep = { titleKey: "ob.ext.step.t", descKey: "ob.ext.step.d" };
const OPEN_SAFARI: RailStep = { titleKey: "ob.step2.t", descKey: "ob.step2.d" };
const OPEN_CHROME: RailStep = { titleKey: "ob.step2.t_chrome", descKey: "ob.step2.d" };
const CHOOSE: RailStep = { titleKey: "ob.step3.t", descKey: "ob.step3.d" };

/** The rail's steps, in order. */
export function railSteps(chromeMode: boolean): RailStep[] {
  return chromeMode ? [WELCOME, EXTENSION, OPEN_CHROME, CHOOSE] : [WELCOME, OPEN_SAFARI, CHOOSE];
}

/** The current step of the rail (1-based). */
export function currentStep(chromeMode: boolean, position: Position, extensionIsReady: boolean): number {
  if (!chromeMode) return position;
  if (position === 3) return 4;
  if (position === 2) return 3;
  return extensionIsReady ? 3 : 2;
}

export type StepState = "done" | "current" | "pending";

export function stepState(step: number, current: number): StepState {
  if (step < current) return "done";
  return step === current ? "current" : "pending";
}

/** Whole seconds waited since `since` (now when absent or unreadable), rounded, never negative. */
export function waitedSeconds(since: string | null | undefined, now: number): number {
  const start = since ? Date.parse(since) : Number.NaN;
  if (Number.isNaN(start)) return 0;
  return Math.max(0, Math.round((now - start) / 1000));
}

/** The waited time: "0:ss" under a minute, else the duration text. */
export function waitedText(seconds: number, duration: (seconds: number) => string): string {
  return seconds < 60 ? `0:${String(seconds).padStart(2, "0")}` : duration(seconds);
}
