import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getViewAccount, setViewAccount } from "../navigation/viewAccount";
import { I18nProvider, translate } from "../i18n";
import { WorkerProvider, type AccountRecord } from "../worker";
import { account, snapshot } from "../worker/testing/fakeWorker";
import { FilterMenu } from "./FilterMenu";
import { getAnalysisFilters, reloadAnalysisFilters, setAnalysisFilters } from "./filters";
import { ErrorState, UnanalysedAccount, analysisGate, scopeLabel } from "./StateViews";
import { FakeAnalysisWorker } from "./testing/fakeAnalysisWorker";
import type { AnalysisResult } from "./useAnalysis";
import { clearAnalysisCache } from "./versions";
import { transportHook } from "../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

beforeEach(() => {
  clearAnalysisCache();
  window.sessionStorage.clear();
  reloadAnalysisFilters();
  worker = new FakeAnalysisWorker(snapshot());
  worker.answer("meta", {
    last_hand: "2026-03-10 18:40:00",
    tournament_names: [{ name: "Bounty Hunters" }, { name: "Daily Main" }],
    currencies: ["USD", "CNY"],
    hero_accounts: [],
  });
  transport.use(worker);
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
  act(() => setViewAccount("all"));
});

function Frame({ children }: { children: ReactNode }) {
  return (
    <WorkerProvider transport={worker}>
      <I18nProvider locale="en" timeZone="UTC">
        {children}
      </I18nProvider>
    </WorkerProvider>
  );
}

async function openPanel() {
  render(
    <Frame>
      <FilterMenu />
      <p>outside</p>
    </Frame>,
  );
  fireEvent.click(screen.getByRole("button", { name: /Filters/ }));
  return screen.getByRole("dialog", { name: "Filter the analysis" });
}

describe("FilterMenu", () => {
  it("counts the active filters on its button", () => {
    setAnalysisFilters({ name: "Daily", date_from: "2026-01-01", date_to: "2026-01-31" });
    render(
      <Frame>
        <FilterMenu />
      </Frame>,
    );
    const button = screen.getByRole("button", { name: "Filters · 2" });
    expect(button.className).toContain("is-active");
  });

  it("focuses the first control on opening; Escape closes and returns the focus to the button", async () => {
    const dialog = await openPanel();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Close filters" }));
    fireEvent.keyDown(dialog, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Filters" }));
  });

  it("closes on Escape also when the focus has left the panel", async () => {
    await openPanel();
    (document.activeElement as HTMLElement).blur();
    fireEvent.keyDown(document.body, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("closes on a mouse press outside, not inside", async () => {
    const dialog = await openPanel();
    fireEvent.mouseDown(dialog);
    expect(screen.queryByRole("dialog")).not.toBeNull();
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("sets a period that ends on the day of the last hand", async () => {
    setAnalysisFilters({ date_to: "2026-02-01" });
    await openPanel();
    await waitFor(() => expect(screen.getByText("Periods end on the day of your last hand, 03/10/2026.")).toBeTruthy());
    const week = screen.getByRole("button", { name: "Last 7 days played" });
    fireEvent.click(week);
    expect(getAnalysisFilters()).toEqual({ date_from: "2026-03-04" });
    expect(week.getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(screen.getByRole("button", { name: "All time" }));
    expect(getAnalysisFilters()).toEqual({});
  });

  it("shows the period's days as the page writes them and takes a typed one on Enter", async () => {
    setAnalysisFilters({ date_from: "2026-03-04" });
    await openPanel();
    const from = screen.getByRole("textbox", { name: "From" }) as HTMLInputElement;
    const to = screen.getByRole("textbox", { name: "To" }) as HTMLInputElement;
    expect([from.value, to.value, to.placeholder]).toEqual(["03/04/2026", "", "mm/dd/yyyy"]);
    fireEvent.change(to, { target: { value: "03/31/2026" } });
    fireEvent.keyDown(to, { key: "Enter" });
    expect(getAnalysisFilters()).toEqual({ date_from: "2026-03-04", date_to: "2026-03-31" });
  });

  it("stores stack and table choices as min and max pairs at once", async () => {
    await openPanel();
    const stack = screen.getByRole("combobox", { name: "Effective stack" }) as HTMLSelectElement;
    const table = screen.getByRole("combobox", { name: "Table size" }) as HTMLSelectElement;
    fireEvent.change(stack, { target: { value: "60-" } });
    fireEvent.change(table, { target: { value: "2-2" } });
    expect(getAnalysisFilters()).toEqual({ stack_min: "60", players_min: "2", players_max: "2" });
    expect(stack.value).toBe("60-");
    fireEvent.change(stack, { target: { value: "" } });
    expect(getAnalysisFilters()).toEqual({ players_min: "2", players_max: "2" });
  });

  it("commits the text fields trimmed on Done and returns the focus to the button", async () => {
    await openPanel();
    fireEvent.change(screen.getByPlaceholderText("Tournament name"), { target: { value: "  Bounty Hunters " } });
    fireEvent.change(screen.getByPlaceholderText("Min"), { target: { value: "5" } });
    expect(getAnalysisFilters()).toEqual({});
    fireEvent.click(screen.getByRole("button", { name: "Done" }));
    expect(getAnalysisFilters()).toEqual({ name: "Bounty Hunters", buyin_min: "5" });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Filters · 2" }));
  });

  it("keeps a buy-in bound at 0 or above", async () => {
    await openPanel();
    const max = screen.getByPlaceholderText("Max");
    fireEvent.change(max, { target: { value: "-5" } });
    fireEvent.blur(max);
    expect(getAnalysisFilters()).toEqual({ buyin_max: "0" });
  });

  it("commits a text field on Enter, and at once when it is emptied", async () => {
    setAnalysisFilters({ name: "Daily Main" });
    await openPanel();
    const field = screen.getByPlaceholderText("Tournament name") as HTMLInputElement;
    expect(field.value).toBe("Daily Main");
    fireEvent.change(field, { target: { value: "" } });
    expect(getAnalysisFilters()).toEqual({});
    fireEvent.change(field, { target: { value: "Bounty" } });
    fireEvent.keyDown(field, { key: "Enter" });
    expect(getAnalysisFilters()).toEqual({ name: "Bounty" });
  });

  it("clears every filter; the button is disabled while none is set", async () => {
    await openPanel();
    const clear = screen.getByRole("button", { name: "Clear filters" }) as HTMLButtonElement;
    expect(clear.disabled).toBe(true);
    act(() => setAnalysisFilters({ currency: "USD", buyin_max: "20" }));
    expect(clear.disabled).toBe(false);
    expect((screen.getByPlaceholderText("Max") as HTMLInputElement).value).toBe("20");
    fireEvent.click(clear);
    expect(getAnalysisFilters()).toEqual({});
    expect((screen.getByPlaceholderText("Max") as HTMLInputElement).value).toBe("");
  });
});

const result = (fields: Partial<AnalysisResult<unknown>>): AnalysisResult<unknown> => ({
  data: { ok: true },
  error: null,
  loading: false,
  unanalysed: null,
  ...fields,
});

const river: AccountRecord = account("a2", "RiverRat", 0);

describe("analysisGate", () => {
  function gate(results: AnalysisResult<unknown>[]) {
    const view = analysisGate(results);
    if (view === null) return null;
    render(<Frame>{view}</Frame>);
    return document.body.textContent;
  }

  it.each([
    [
      "an unanalysed account before a failure",
      [result({ error: "HTTP_500", data: null }), result({ unanalysed: river })],
      "No analysis for RiverRat yet",
    ],
    ["an empty analysis", [result({}), result({ error: "ANALYSIS_EMPTY", data: null })], "No analysis yet"],
    ["another failure", [result({ error: "HTTP_500", data: null })], "This page could not be loaded (HTTP_500)."],
    ["a result without data", [result({}), result({ data: null, loading: true })], "Loading…"],
  ])("shows %s", (_case, results, text) => {
    expect(gate(results)).toContain(text);
  });

  it("lets the content show when every result has data, even while one reloads", () => {
    expect(gate([result({}), result({ loading: true })])).toBeNull();
  });
});

describe("state views", () => {
  it("ErrorState offers a retry when given one", () => {
    const retry = vi.fn();
    render(<ErrorState code="TIMEOUT" onRetry={retry} />);
    expect(screen.getByRole("alert").textContent).toBe("This page could not be loaded (TIMEOUT).");
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(retry).toHaveBeenCalledTimes(1);
  });

  it.each([
    [0, "Collect hands", "#/collect"],
    [120, "Open the Data library", "#/library"],
  ])("an unanalysed account with %i hands leads to %s", (hands, action, hash) => {
    const lotus = account("a1", "LotusPond", hands);
    render(<UnanalysedAccount account={lotus} />);
    const text = translate("en", hands === 0 ? "an.unanalysed.no_hands" : "an.unanalysed.not_built", {
      nick: "LotusPond",
    });
    expect(screen.getByText(text)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: action }));
    expect(window.location.hash).toBe(hash);
  });

  it("an unanalysed account can switch to all accounts", () => {
    act(() => setViewAccount("a1"));
    render(<UnanalysedAccount account={account("a1", "LotusPond", 3)} />);
    fireEvent.click(screen.getByRole("button", { name: "Show all accounts" }));
    expect(getViewAccount()).toBe("all");
  });

  it.each([
    ["all", "All accounts"],
    ["a2", "RiverRat · NATURAL8"],
    ["removed", "All accounts"],
  ])("scopeLabel of %s reads %j", (view, label) => {
    expect(scopeLabel(view, [river], (key) => translate("en", key))).toBe(label);
  });
});
