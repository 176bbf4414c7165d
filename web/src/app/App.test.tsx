import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useLayoutEffect } from "react";
import { WorkerProvider, useWorker } from "../worker";
import { App } from "./App";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { installUiErrorHandlers, reportDetail } from "./report";
import { Root } from "./Root";
import { FakeWorker, account, snapshot } from "../worker/testing/fakeWorker";
import { setViewAccount } from "../navigation/viewAccount";
import { transportHook } from "../worker/testing/transport";

const transport = transportHook();

afterEach(() => {
  cleanup();
  window.location.hash = "";
  vi.restoreAllMocks();
});

function renderFrame(worker: FakeWorker) {
  transport.use(worker);
  return render(
    <WorkerProvider transport={worker}>
      <Root>
        <App />
      </Root>
    </WorkerProvider>,
  );
}

async function loaded() {
  await waitFor(() => expect(screen.queryByText("Starting…")).toBeNull());
}

const ONBOARDING_TEXT = "Data stays on this computer. No account, no AI needed.";
const settings = (onboarded: boolean) => ({ ...snapshot().settings!, onboarded });
const lotus = account("a1", "LotusPond", 12_480, true);

describe("default route", () => {
  it.each([
    ["", 1, "verified", "#/overview"],
    ["", 0, "verified", "#/collect"],
    ["", 1, "building", "#/collect"],
    ["#/nowhere", 1, "verified", "#/overview"],
    ["#/hands/%E0%A4%A", 1, "verified", "#/overview"],
    ["#/hands/42", 1, "verified", "#/hands/42"],
  ])("hash %j with %i accounts and analysis %s → %s", async (hash, count, status, expected) => {
    const accounts = count === 0 ? [] : [lotus];
    window.location.hash = hash;
    renderFrame(new FakeWorker(snapshot({ accounts, analysis: { status, built_at: null } })));
    await loaded();
    await waitFor(() => expect(window.location.hash).toBe(expected));
    expect(screen.getByRole("main").id).toBe("main");
  });

  it("keeps a route opened after the render that found no route", async () => {
    // Sets the hash in the commit where the store becomes loaded, before the
    // frame's effects run: as a click or a driver may, between the two.
    function NavigatesOnLoad() {
      const { state } = useWorker();
      useLayoutEffect(() => {
        if (state.loaded) window.location.hash = "#/hands";
      }, [state.loaded]);
      return null;
    }
    const worker = new FakeWorker(snapshot({ accounts: [lotus], analysis: { status: "verified", built_at: null } }));
    transport.use(worker);
    render(
      <WorkerProvider transport={worker}>
        <Root>
          <App />
          <NavigatesOnLoad />
        </Root>
      </WorkerProvider>,
    );
    await loaded();
    await act(async () => {});
    expect(window.location.hash).toBe("#/hands");
  });

  it("reads an unknown hash as collect until the store is loaded", () => {
    window.location.hash = "#/nowhere";
    const worker = new FakeWorker();
    worker.holdSnapshots = true;
    renderFrame(worker);
    expect(screen.getByRole("button", { name: "Collect" }).getAttribute("aria-current")).toBe("page");
    expect(window.location.hash).toBe("#/nowhere");
  });
});

describe("onboarding", () => {
  it("is shown for a first start without accounts until the settings read onboarded", async () => {
    const worker = new FakeWorker(snapshot({ settings: settings(false), accounts: [] }));
    renderFrame(worker);
    await screen.findByText(ONBOARDING_TEXT);
    expect(screen.queryByRole("navigation")).toBeNull();

    act(() => worker.event({ account: lotus }));
    expect(screen.getByText(ONBOARDING_TEXT)).toBeTruthy();

    act(() => worker.event({ event_code: "settings_changed", settings: settings(true) }));
    await screen.findByRole("navigation");

    act(() => worker.event({ event_code: "settings_changed", settings: settings(false) }));
    expect(screen.getByRole("navigation")).toBeTruthy();
    expect(screen.queryByText(ONBOARDING_TEXT)).toBeNull();
  });

  it("is decided once: an account at the first snapshot means never", async () => {
    const worker = new FakeWorker(snapshot({ settings: settings(false), accounts: [lotus] }));
    renderFrame(worker);
    await loaded();
    expect(screen.getByRole("navigation")).toBeTruthy();

    worker.snap = snapshot({ settings: settings(false), accounts: [] });
    act(() => worker.event({ event_code: "account_changed", account: null }));
    await waitFor(() => expect(worker.requests.filter((r) => r.method === "app.snapshot").length).toBeGreaterThan(1));
    await waitFor(() => expect(screen.getByText("No account yet")).toBeTruthy());
    expect(screen.queryByText(ONBOARDING_TEXT)).toBeNull();
  });
});

describe("PageErrorBoundary", () => {
  it("shows the crash card, reports UI_PAGE_CRASH once and renders again on Retry", async () => {
    const worker = new FakeWorker();
    transport.use(worker);
    installUiErrorHandlers();
    const consoleError = vi.spyOn(console, "error").mockImplementation(() => {});
    let fail = true;
    function Screen() {
      if (fail) throw new TypeError("boom");
      return <p>screen ok</p>;
    }
    window.location.hash = "#/hands/7";
    render(
      <PageErrorBoundary>
        <Screen />
      </PageErrorBoundary>,
    );

    const card = await screen.findByRole("alert");
    expect(within(card).getByRole("heading").textContent).toBe("This page hit an error");
    expect(card.textContent).toContain("boom");
    // The boundary reports while the crash card is committed, so the count is final here.
    expect(worker.reports()).toHaveLength(1);
    const [report] = worker.reports();
    expect(report.code).toBe("UI_PAGE_CRASH");
    expect(report.detail).toMatch(/^TypeError: boom\n/);
    expect(report.detail).toMatch(/at Screen/);
    expect(report.detail).toMatch(/\nroute=#\/hands\/7$/);
    expect(consoleError).toHaveBeenCalledWith("page crashed", expect.any(TypeError), expect.stringContaining("Screen"));

    fail = false;
    fireEvent.click(within(card).getByRole("button", { name: "Retry" }));
    expect(screen.getByText("screen ok")).toBeTruthy();
  });

  it.each([
    [new RangeError("bad"), "", "#/a", /^RangeError: bad\n[\s\S]*\n\nroute=#\/a$/],
    ["plain text", "x.js:3", "#/b", /^plain text\nx\.js:3\nroute=#\/b$/],
    [{ code: 7 }, "", "", /^\{"code":7\}\n\nroute=$/],
  ])("report detail of %j", (failure, extra, hash, pattern) => {
    expect(reportDetail(failure, extra, hash)).toMatch(pattern);
  });

  it("cuts a long report detail to exactly 3,000 characters", () => {
    expect(reportDetail("x".repeat(5_000), "", "#/hands")).toHaveLength(3_000);
  });
});

describe("account switcher", () => {
  const accounts = [
    account("a1", "lotusPond", 10, false),
    account("a2", "maverick", 20, true),
    account("a3", "Ngoc", 30, false),
  ];

  it("shows all accounts for a removed view account and keeps the keyboard inside the menu", async () => {
    setViewAccount("removed-account");
    renderFrame(new FakeWorker(snapshot({ accounts, analysis: { status: "verified", built_at: null } })));
    await loaded();
    const button = screen.getByRole("button", { name: /All accounts/ });
    expect(button.textContent).toBe("3All accounts3 accounts · 60 hands");

    fireEvent.click(button);
    const menu = screen.getByRole("menu", { name: "Show analysis for" });
    const first = within(menu).getByRole("menuitemradio", { name: /All accounts/ });
    const manage = within(menu).getByRole("menuitem", { name: "Manage accounts…" });
    expect(document.activeElement).toBe(first);
    expect(within(menu).getByRole("menuitemradio", { name: /maverick/ }).textContent).toContain("logged in");

    const key = (name: string) => fireEvent.keyDown(document.activeElement!, { key: name });
    key("ArrowUp");
    expect(document.activeElement).toBe(manage);
    key("ArrowDown");
    expect(document.activeElement).toBe(first);
    key("End");
    expect(document.activeElement).toBe(manage);
    key("Home");
    expect(document.activeElement).toBe(first);
    key("Escape");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(button);

    fireEvent.keyDown(button, { key: "ArrowDown" });
    fireEvent.click(screen.getByRole("menuitemradio", { name: /Ngoc/ }));
    expect(screen.queryByRole("menu")).toBeNull();
    expect(window.localStorage.getItem("tfd.viewAccount")).toBe("a3");
    expect(button.textContent).toBe("NNgocNATURAL8 · 30 hands");
    expect(document.activeElement).toBe(button);

    fireEvent.click(button);
    fireEvent.mouseDown(document.body);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});
