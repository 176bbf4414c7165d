import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider, type Language } from "../../i18n";
import {
  WorkerContext,
  WorkerProvider,
  initialWorkerState,
  type SettingsRecord,
  type WorkerContextValue,
  type WorkerState,
} from "../../worker";
import { FakeWorker, account, settingsFixture, snapshot } from "../../worker/testing/fakeWorker";
import { Onboarding } from "./Onboarding";
import { EXTENSION_POLL_INTERVAL } from "./onboardingSteps";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

type Answer = (method: string) => unknown;

const LOTUS = account("natural8-lotuspond", "LotusPond", 0, true);
const SAFARI_CLOSED = { status: "closed", since: null, kind: "safari" };
const CHROME_NOT_CONNECTED = {
  active: "chrome",
  connected: false,
  outdated: false,
  available: true,
  default_browser: "chrome",
  dir: null,
};

const check = (id: string, status: string, code?: string) => ({ id, status, ...(code ? { code } : {}) });
const preflight = (browser: string, items: unknown[]) => ({ ready: false, busy: false, browser, items });

/** Lets answered calls settle and runs the timers due within `ms`. */
async function advance(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** Renders the screen in a worker context whose state, `call` and `updateSettings` the test controls. */
function renderOnboarding(fields: Partial<WorkerState>, answer: Answer = () => null, locale: Language = "en") {
  let state: WorkerState = {
    ...initialWorkerState(),
    loaded: true,
    connection: "live",
    settings: settingsFixture({ onboarded: false }),
    ...fields,
  };
  const call = vi.fn(async (method: string) => answer(method));
  const updateSettings = vi.fn(async (_patch: Partial<SettingsRecord>) => {});
  const go = vi.fn();
  const wrap = (): ReactElement => {
    const value: WorkerContextValue = {
      state,
      call: call as unknown as WorkerContextValue["call"],
      updateSettings,
      resync: () => {},
      restart: async () => {},
      error: null,
      clearError: () => {},
      reportError: () => {},
    };
    return (
      <I18nProvider locale={locale} timeZone="UTC">
        <WorkerContext value={value}>
          <Onboarding locale={locale} go={go} />
        </WorkerContext>
      </I18nProvider>
    );
  };
  const view = render(wrap());
  return {
    call,
    updateSettings,
    go,
    update(changes: Partial<WorkerState>) {
      state = { ...state, ...changes };
      view.rerender(wrap());
    },
    calls: (method: string) => call.mock.calls.filter(([name]) => name === method).length,
  };
}

function currentStepTitle(): string {
  const rail = screen.getByRole("list", { name: "Getting started" });
  const current = rail.querySelector('[aria-current="step"]');
  return current?.querySelector(".ob-step-title")?.textContent ?? "";
}

const doneSteps = () =>
  [...document.querySelectorAll(".ob-step.done .ob-step-title")].map((el) => el.firstChild?.textContent);

describe("Onboarding with Safari", () => {
  it("moves from welcome to waiting to connected as the store reports the browser and the account", async () => {
    vi.useFakeTimers();
    const answers: Answer = (method) =>
      method === "browser.preflight" ? preflight("safari", [check("logged_in", "fail", "AUTH_REQUIRED")]) : null;
    const view = renderOnboarding({ browser: SAFARI_CLOSED }, answers);

    expect(currentStepTitle()).toBe("Welcome");
    expect(screen.getAllByRole("listitem")).toHaveLength(3);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Welcome to Feltcompass");
    expect(screen.getByText(/Everything stays on this computer — nothing to set up/)).toBeTruthy();
    expect(document.querySelector(".ob-ext")).toBeNull();
    const connect = screen.getByRole("button", { name: "Connect PokerCraft" }) as HTMLButtonElement;
    expect(connect.disabled).toBe(false);
    fireEvent.click(connect);
    expect(view.calls("browser.open_login")).toBe(1);
    // The welcome panel never asks for the checklist in Safari.
    await advance(EXTENSION_POLL_INTERVAL);
    expect(view.calls("browser.preflight")).toBe(0);

    view.update({ browser: { status: "waiting_login", since: new Date().toISOString(), kind: "safari" } });
    await advance();
    expect(currentStepTitle()).toBe("Open PokerCraft in Safari");
    expect(doneSteps()).toEqual(["Welcome"]);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Open PokerCraft in Safari");
    expect(screen.getByText("No login session yet · nothing collected")).toBeTruthy();
    // The checklist sits in the element the help link scrolls to.
    const setup = document.getElementById("ob-safari-setup")!;
    expect(within(setup).getByRole("heading", { name: "Prepare Safari" })).toBeTruthy();
    expect(view.calls("browser.preflight")).toBe(1);
    const actions = document.querySelector(".ob-actions") as HTMLElement;
    fireEvent.click(within(actions).getByRole("button", { name: "I've opened PokerCraft — check" }));
    expect(view.calls("browser.open_login")).toBe(2);

    view.update({ account: LOTUS, browser: { status: "connected", since: null, kind: "safari" } });
    expect(currentStepTitle()).toBe("Choose hands to collect");
    expect(doneSteps()).toEqual(["Welcome", "Open PokerCraft in Safari"]);
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("You are connected");
    expect(screen.getByText(/^Connected: LotusPond · NATURAL8/)).toBeTruthy();
  });
});

describe("Onboarding in Chrome mode", () => {
  it("holds Connect until the extension card reports the extension running, polling every 5 s", async () => {
    vi.useFakeTimers();
    let extension = check("chrome_extension", "fail", "EXTENSION_MISSING");
    const view = renderOnboarding({ browser: SAFARI_CLOSED, chrome: CHROME_NOT_CONNECTED }, (method) =>
      method === "browser.preflight" ? preflight("chrome", [extension, check("site_reachable", "unknown")]) : null,
    );
    // Before the first answer: the loader.
    expect(screen.getByRole("status").textContent).toBe("Check again");
    await advance();

    expect(screen.getAllByRole("listitem").filter((li) => li.classList.contains("ob-step"))).toHaveLength(4);
    expect(currentStepTitle()).toBe("Add the Chrome extension");
    expect(screen.getByText(/One setup step first: add the Feltcompass Connector extension/)).toBeTruthy();
    const card = document.querySelector(".ob-ext") as HTMLElement;
    expect(within(card).getByRole("heading").textContent).toBe("Add Feltcompass Connector to Chrome");
    expect(within(card).getByText(/notices by itself when the extension is running/)).toBeTruthy();
    // Only the extension's item, with its four remedy steps and no fix buttons without the folder.
    expect(card.querySelectorAll(".pf-item")).toHaveLength(1);
    expect(card.querySelectorAll(".remedy-steps li")).toHaveLength(4);
    expect(within(card).queryByRole("button")).toBeNull();
    const connect = screen.getByRole("button", { name: "Connect PokerCraft" }) as HTMLButtonElement;
    expect(connect.disabled).toBe(true);
    expect(view.calls("browser.preflight")).toBe(1);

    await advance(EXTENSION_POLL_INTERVAL - 1);
    expect(view.calls("browser.preflight")).toBe(1);
    extension = check("chrome_extension", "ok");
    await advance(1);
    expect(view.calls("browser.preflight")).toBe(2);
    expect(currentStepTitle()).toBe("Open PokerCraft in Chrome");
    expect(connect.disabled).toBe(false);
    expect(within(card).queryByText(/notices by itself/)).toBeNull();
    fireEvent.click(connect);
    expect(view.calls("browser.open_login")).toBe(1);

    // A failed check gives no item: the card waits for an answer again and Connect is held.
    extension = null as unknown as typeof extension;
    await advance(EXTENSION_POLL_INTERVAL);
    expect(view.calls("browser.preflight")).toBe(3);
    expect(connect.disabled).toBe(true);
    expect(within(card).getByRole("status").textContent).toBe("Check again");
  });

  it("counts the store's connected extension as ready before the card's first answer", () => {
    const view = renderOnboarding({
      browser: SAFARI_CLOSED,
      chrome: { ...CHROME_NOT_CONNECTED, connected: true },
    });
    expect(currentStepTitle()).toBe("Open PokerCraft in Chrome");
    expect((screen.getByRole("button", { name: "Connect PokerCraft" }) as HTMLButtonElement).disabled).toBe(false);
    expect(view.calls("browser.preflight")).toBe(1);
  });

  it.each([
    ["a Windows computer", { platform: "win32" }],
    ["a Chrome browser state", { browser: { status: "waiting_login", since: null, kind: "chrome" } }],
  ])("is chosen by %s", (_name, fields) => {
    renderOnboarding(fields as Partial<WorkerState>);
    expect(screen.getAllByText(/Chrome/).length).toBeGreaterThan(0);
    expect(screen.getByText("Add the Chrome extension")).toBeTruthy();
  });

  it("waits for the login in Chrome with the Chrome texts", () => {
    renderOnboarding({ browser: { status: "waiting_login", since: null, kind: "chrome" } });
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Open PokerCraft in Chrome");
    expect(screen.getByText(/It must open in Chrome/)).toBeTruthy();
    expect(currentStepTitle()).toBe("Open PokerCraft in Chrome");
  });
});

describe("waiting panel", () => {
  const START = Date.parse("2026-01-05T10:00:00.000Z");

  it("counts the time waited since the browser's time: 0:45, then the duration form", async () => {
    vi.useFakeTimers({ now: START + 45_000 });
    renderOnboarding({ browser: { status: "waiting_login", since: new Date(START).toISOString(), kind: "safari" } });
    expect(screen.getByText("waited 0:45")).toBeTruthy();
    await advance(30_000);
    expect(screen.getByText("waited 1 min")).toBeTruthy();
  });

  it("counts from its own appearance when the browser gives no time", async () => {
    vi.useFakeTimers({ now: START });
    renderOnboarding({ browser: { status: "waiting_login", since: null, kind: "safari" } });
    expect(screen.getByText("waited 0:00")).toBeTruthy();
    await advance(12_000);
    expect(screen.getByText("waited 0:12")).toBeTruthy();
  });

  it.each([
    ["login_expired", true, true, "Your PokerCraft session expired"],
    ["identifying", false, false, "Confirming your account"],
    ["identity_failed", false, true, "Could not confirm LotusPond yet"],
  ])("with the browser %s: status row %s, checklist %s", (status, row, checklist, text) => {
    renderOnboarding({ browser: { status, since: null, kind: "safari", nickname: "LotusPond" } });
    expect(screen.getByText(new RegExp(text))).toBeTruthy();
    expect(screen.queryByText(/^waited /) !== null).toBe(row);
    expect(document.getElementById("ob-safari-setup") !== null).toBe(checklist);
    expect(currentStepTitle()).toBe("Open PokerCraft in Safari");
  });

  it("scrolls smoothly to the checklist on Need help?", () => {
    renderOnboarding({ browser: { status: "waiting_login", since: null, kind: "safari" } });
    const setup = document.getElementById("ob-safari-setup")!;
    const scroll = vi.fn();
    setup.scrollIntoView = scroll;
    fireEvent.click(screen.getByRole("button", { name: "Need help?" }));
    expect(scroll).toHaveBeenCalledWith({ behavior: "smooth", block: "start" });
  });
});

describe("leaving", () => {
  it.each([
    ["welcome", SAFARI_CLOSED, null, "I have ZIP files", "collect/zip"],
    [
      "waiting",
      { status: "waiting_login", since: null, kind: "safari" },
      null,
      "I have ZIP files, skip this step",
      "collect/zip",
    ],
    ["connected", SAFARI_CLOSED, LOTUS, "Choose hands to collect", "collect"],
  ])(
    "from the %s panel records onboarded, then opens the route once the worker answered",
    async (_n, browser, acc, button, route) => {
      const view = renderOnboarding({ browser, account: acc });
      let settle!: () => void;
      view.updateSettings.mockImplementation(() => new Promise<void>((done) => (settle = done)));
      fireEvent.click(screen.getByRole("button", { name: button }));
      expect(view.updateSettings).toHaveBeenCalledWith({ onboarded: true });
      await act(async () => {});
      expect(view.go).not.toHaveBeenCalled();
      await act(async () => settle());
      expect(view.go).toHaveBeenCalledWith(route);
    },
  );
  it("still opens the route when recording the setting fails", async () => {
    const view = renderOnboarding({ browser: SAFARI_CLOSED });
    view.updateSettings.mockRejectedValue(new Error("worker gone"));
    fireEvent.click(screen.getByRole("button", { name: "I have ZIP files" }));
    await waitFor(() => expect(view.go).toHaveBeenCalledWith("collect/zip"));
  });
});

describe("language switch", () => {
  it("offers vi then en, each in its own language, and records a change but not the current one", () => {
    const view = renderOnboarding(
      { browser: SAFARI_CLOSED, settings: settingsFixture({ language: "system" }) },
      undefined,
      "vi",
    );
    const vi_ = screen.getByRole("button", { name: "Tiếng Việt" });
    const en = screen.getByRole("button", { name: "English" });
    expect(vi_.compareDocumentPosition(en) & Node.DOCUMENT_POSITION_FOLLOWING).toBeTruthy();
    expect([vi_.lang, vi_.getAttribute("aria-pressed"), en.lang, en.getAttribute("aria-pressed")]).toEqual([
      "vi",
      "true",
      "en",
      "false",
    ]);
    fireEvent.click(vi_);
    expect(view.updateSettings).not.toHaveBeenCalled();
    fireEvent.click(en);
    expect(view.updateSettings).toHaveBeenCalledWith({ language: "en" });
    // The screen itself speaks Vietnamese.
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Chào mừng đến với Feltcompass");
  });
});

describe("with the worker", () => {
  it("sends onboarded true with settings.set and ends with the route", async () => {
    const worker = new FakeWorker(
      snapshot({ fake: false, settings: settingsFixture({ onboarded: false }), accounts: [] }),
    );
    const go = vi.fn();
    render(
      <WorkerProvider transport={worker}>
        <I18nProvider locale="en" timeZone="UTC">
          <Onboarding locale="en" go={go} />
        </I18nProvider>
      </WorkerProvider>,
    );
    fireEvent.click(await screen.findByRole("button", { name: "I have ZIP files" }));
    await waitFor(() => expect(go).toHaveBeenCalledWith("collect/zip"));
    expect(worker.requests.filter((r) => r.method === "settings.set")).toEqual([
      { method: "settings.set", params: { patch: { onboarded: true } } },
    ]);
  });
});
