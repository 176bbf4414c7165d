import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openPrivacySettings, requestAccessibility, revealPath } from "../../shell/native";
import { FIX_RECHECK_DELAY, PREFLIGHT_INTERVAL, type PreflightResult } from "./browserChecks";
import { PreflightCard } from "./PreflightCard";
import { deferred, renderWithWorker } from "./testing";

vi.mock("../../shell/native", () => ({
  requestAccessibility: vi.fn(async () => true),
  openPrivacySettings: vi.fn(async () => {}),
  revealPath: vi.fn(async () => true),
  revealDownloads: vi.fn(async () => {}),
}));

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
});

/** Lets answered calls settle and runs the timers due within `ms`. */
async function advance(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function answer(items: PreflightResult["items"], extra: Partial<PreflightResult> = {}): PreflightResult {
  return { ready: false, busy: false, browser: "safari", items, ...extra };
}

/** A worker whose `browser.preflight` answers with the next of `answers` (the last one repeats). */
function renderCard(answers: Array<PreflightResult | null>, fields = {}) {
  let index = 0;
  const view = renderWithWorker(<PreflightCard />, fields, async (method) => {
    if (method !== "browser.preflight") return null;
    const next = answers[Math.min(index, answers.length - 1)];
    index += 1;
    return next;
  });
  const checks = () => view.methods().filter((m) => m === "browser.preflight").length;
  return { ...view, checks };
}

type Listener = (reason: unknown) => void;
const nodeProcess = (
  globalThis as unknown as { process: { on(e: string, f: Listener): void; off(e: string, f: Listener): void } }
).process;

const ACCESSIBILITY = { id: "accessibility", status: "fail", code: "ACCESSIBILITY_DENIED" };

describe("polling", () => {
  it("checks on mount and every 10 s, and stops when removed", async () => {
    const view = renderCard([answer([ACCESSIBILITY])]);
    await advance();
    expect(view.checks()).toBe(1);
    await advance(PREFLIGHT_INTERVAL - 1);
    expect(view.checks()).toBe(1);
    await advance(1);
    expect(view.checks()).toBe(2);
    view.unmount();
    await advance(PREFLIGHT_INTERVAL * 3);
    expect(view.checks()).toBe(2);
  });

  it("hides once the browser is ready, keeps polling, and shows again when a later answer is not ready", async () => {
    const view = renderCard([answer([ACCESSIBILITY]), answer([], { ready: true }), answer([ACCESSIBILITY])]);
    await advance();
    expect(screen.getByRole("heading", { name: "Prepare Safari" })).toBeTruthy();
    await advance(PREFLIGHT_INTERVAL);
    expect(screen.queryByRole("heading", { name: "Prepare Safari" })).toBeNull();
    await advance(PREFLIGHT_INTERVAL);
    expect(view.checks()).toBe(3);
    expect(screen.getByRole("heading", { name: "Prepare Safari" })).toBeTruthy();
  });

  it("keeps the previous answer when a check fails", async () => {
    renderCard([answer([ACCESSIBILITY]), null]);
    await advance();
    await advance(PREFLIGHT_INTERVAL);
    expect(screen.getByText("The app may press keys for you (Accessibility)")).toBeTruthy();
  });

  it("shows the answer that arrives last when checks overlap, and is busy until all have answered", async () => {
    const first = deferred<PreflightResult>();
    const second = deferred<PreflightResult>();
    const pending = [first, second];
    renderWithWorker(<PreflightCard />, {}, (method) =>
      method === "browser.preflight" ? pending.shift()!.promise : Promise.resolve(null),
    );
    await advance();
    const button = screen.getByRole("button", { name: "Check again" }) as HTMLButtonElement;
    expect(button.disabled).toBe(true);
    await advance(PREFLIGHT_INTERVAL);
    second.resolve(answer([{ id: "safari_js", status: "fail", code: "SAFARI_JS_DISABLED" }]));
    await advance();
    expect(button.disabled).toBe(true);
    first.resolve(answer([ACCESSIBILITY]));
    await advance();
    expect(button.disabled).toBe(false);
    expect(screen.getByText("The app may press keys for you (Accessibility)")).toBeTruthy();
    expect(screen.queryByText("Safari allows JavaScript from Apple Events")).toBeNull();
  });

  it("checks at once from the “Check again” button", async () => {
    const view = renderCard([answer([ACCESSIBILITY])]);
    await advance();
    fireEvent.click(screen.getByRole("button", { name: "Check again" }));
    await advance();
    expect(view.checks()).toBe(2);
  });
});

describe("what the card shows", () => {
  it("shows nothing with a simulated worker", async () => {
    const view = renderCard([answer([ACCESSIBILITY])], { fake: true });
    await advance();
    expect(view.container.innerHTML).toBe("");
  });

  it("lists every check that is not ok, counts the failed ones and shows no list before the first answer", async () => {
    const pending = deferred<PreflightResult>();
    renderWithWorker(<PreflightCard />, {}, () => pending.promise);
    await advance();
    expect(screen.getByRole("heading", { name: "Prepare Safari" })).toBeTruthy();
    expect(screen.queryByRole("list")).toBeNull();
    pending.resolve(
      answer([
        { id: "safari_running", status: "ok" },
        { id: "automation", status: "fail", code: "AUTOMATION_DENIED" },
        { id: "safari_js", status: "fail", code: "SAFARI_JS_DISABLED" },
        { id: "logged_in", status: "fail", code: "AUTH_REQUIRED" },
        { id: "downloads", status: "unknown" },
      ]),
    );
    await advance();
    expect(screen.getByText("3 items to fix")).toBeTruthy();
    const items = document.querySelectorAll(".pf-list > li");
    expect([...items].map((li) => li.getAttribute("data-check"))).toEqual([
      "automation",
      "safari_js",
      "logged_in",
      "downloads",
    ]);
    expect(screen.queryByText("Safari is open")).toBeNull();
    expect(screen.getByText("Checked on the first download")).toBeTruthy();
    expect(screen.getByText(/presses keys there/)).toBeTruthy();
  });

  it("names the logged-in nickname when the worker gives it", async () => {
    renderCard([
      answer([
        { id: "logged_in", status: "unknown", nickname: "LotusPond" },
        { id: "pokercraft_tab", status: "unknown" },
      ]),
    ]);
    await advance();
    expect(screen.getByText("Logged in as LotusPond")).toBeTruthy();
    expect(screen.getByText("PokerCraft is open in Safari")).toBeTruthy();
  });

  it("speaks of Chrome in Chrome mode and leaves out the key-press note", async () => {
    renderCard([answer([{ id: "site_reachable", status: "unknown" }], { browser: "chrome" })]);
    await advance();
    expect(screen.getByRole("heading", { name: "Set up Chrome" })).toBeTruthy();
    expect(screen.getByText(/with the Feltcompass Connector extension/)).toBeTruthy();
    expect(screen.queryByText(/presses keys there/)).toBeNull();
  });

  it.each([
    ["safari", "Safari is busy with the current task — showing the last check."],
    ["chrome", "Chrome is busy with the current task — showing the last check."],
  ])("says when %s is busy and shows the last check", async (browser, text) => {
    renderCard([answer([ACCESSIBILITY], { busy: true, browser })]);
    await advance();
    expect(screen.getByText(text)).toBeTruthy();
  });

  it("explains a failed login by the incident's title, not by the job incident's body", async () => {
    renderCard([answer([{ id: "logged_in", status: "fail", code: "AUTH_REQUIRED" }])]);
    await advance();
    const item = document.querySelector('[data-check="logged_in"]') as HTMLElement;
    expect(within(item).getByText("PokerCraft login expired")).toBeTruthy();
    expect(item.textContent).not.toContain("hands imported");
    expect(within(item).getByRole("button", { name: "I've opened PokerCraft — check" })).toBeTruthy();
  });

  it("shows the unrecognised-message text for a code without texts", async () => {
    renderCard([answer([{ id: "automation", status: "fail", code: "NOT_A_CODE" }])]);
    await advance();
    expect(screen.getByText("Unrecognised message (incident.NOT_A_CODE) · code NOT_A_CODE")).toBeTruthy();
  });
});

describe("fixes of a failed check", () => {
  it("explains missing key presses, offers both fixes and re-checks 800 ms after the permission request only", async () => {
    const view = renderCard([answer([ACCESSIBILITY])]);
    await advance();
    const item = document.querySelector('[data-check="accessibility"]') as HTMLElement;
    expect(within(item).getByText(/Downloads and page refreshes need a real key press/)).toBeTruthy();
    expect(within(item).getAllByRole("listitem")).toHaveLength(2);

    const allow = within(item).getByRole("button", { name: "Allow key presses" });
    expect(allow.className).toContain("primary");
    fireEvent.click(allow);
    await advance();
    expect(requestAccessibility).toHaveBeenCalledTimes(1);
    await advance(FIX_RECHECK_DELAY - 1);
    expect(view.checks()).toBe(1);
    await advance(1);
    expect(view.checks()).toBe(2);

    fireEvent.click(within(item).getByRole("button", { name: "Settings" }));
    await advance(FIX_RECHECK_DELAY * 2);
    expect(openPrivacySettings).toHaveBeenCalledWith("accessibility");
    expect(view.checks()).toBe(2);
  });

  it("drops a pending re-check when the card goes away", async () => {
    const view = renderCard([answer([ACCESSIBILITY])]);
    await advance();
    fireEvent.click(screen.getByRole("button", { name: "Allow key presses" }));
    await advance();
    view.unmount();
    await advance(FIX_RECHECK_DELAY * 2);
    expect(view.checks()).toBe(1);
  });

  it("does not re-check after a permission request that failed", async () => {
    vi.mocked(requestAccessibility).mockImplementationOnce(() => Promise.reject(new Error("refused")));
    // The refusal is left to the page's report of unhandled failures; keep it out of the test run.
    const unhandled = vi.fn();
    nodeProcess.on("unhandledRejection", unhandled);
    try {
      const view = renderCard([answer([ACCESSIBILITY])]);
      await advance();
      fireEvent.click(screen.getByRole("button", { name: "Allow key presses" }));
      await advance(FIX_RECHECK_DELAY * 2);
      expect(view.checks()).toBe(1);
    } finally {
      nodeProcess.off("unhandledRejection", unhandled);
    }
  });

  it("opens PokerCraft, then re-checks once the worker has answered", async () => {
    const opened = deferred<null>();
    let checks = 0;
    renderWithWorker(<PreflightCard />, {}, (method) => {
      if (method === "browser.open_login") return opened.promise;
      checks += 1;
      return Promise.resolve(answer([{ id: "pokercraft_tab", status: "fail", code: "NO_POKERCRAFT_TAB" }]));
    });
    await advance();
    fireEvent.click(screen.getByRole("button", { name: "I've opened PokerCraft — check" }));
    await advance(FIX_RECHECK_DELAY * 2);
    expect(checks).toBe(1);
    opened.resolve(null);
    await advance(FIX_RECHECK_DELAY);
    expect(checks).toBe(2);
  });

  it("offers no fixes for a missing extension while its folder is unknown", async () => {
    renderCard([
      answer([{ id: "chrome_extension", status: "fail", code: "EXTENSION_MISSING" }], { browser: "chrome" }),
    ]);
    await advance();
    const item = document.querySelector('[data-check="chrome_extension"]') as HTMLElement;
    expect(within(item).getAllByRole("listitem")).toHaveLength(4);
    expect(within(item).queryAllByRole("button")).toHaveLength(0);
  });

  it("shows the extension folder and copies the extensions address when the folder is known", async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    try {
      const chrome = {
        active: "chrome",
        connected: false,
        outdated: true,
        available: true,
        default_browser: "chrome",
        dir: "/ext/connector",
      };
      renderCard([answer([{ id: "chrome_extension", status: "fail", code: "EXTENSION_OUTDATED" }])], { chrome });
      await advance();
      fireEvent.click(screen.getByRole("button", { name: "Open extension folder" }));
      fireEvent.click(screen.getByRole("button", { name: "Copy “chrome://extensions”" }));
      await advance();
      expect(revealPath).toHaveBeenCalledWith("/ext/connector");
      expect(writeText).toHaveBeenCalledWith("chrome://extensions");
    } finally {
      Reflect.deleteProperty(navigator, "clipboard");
    }
  });
});
