import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { clearAnalysisCache, clearAnalysisFilters } from "../../analysis";
import type { FakeAnalysisWorker } from "../../analysis/testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../../analysis/testing/screen";
import { RangeGrid } from "./RangeGrid";
import { RangePage } from "./RangePage";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;

beforeEach(() => {
  clearAnalysisCache();
  clearAnalysisFilters();
  window.location.hash = "#/range";
  worker = builtAnalysisWorker();
  transport.use(worker);
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

const CELLS = [
  { cls: "AKs", n: 4, r: 3, c: 1, x: 0, f: 0, allin: 1, net_bb: 12, ev_bb: 10 },
  { cls: "K9o", n: 25, r: 10, c: 0, x: 0, f: 15, allin: 0, net_bb: -30, ev_bb: -22 },
];

const NO_PACK = { available: false, charts: [], covered: 0, decisions: 29, top: [], act_labels: {} };

function chartHead(fields: Record<string, unknown>) {
  return {
    id: "open-BTN-20",
    kind: "open",
    hero: "BTN",
    vs: null,
    depth: 20,
    depth_lo: null,
    depth_hi: null,
    n: 50,
    ok: 30,
    suspect: false,
    suspect_reason: null,
    by_verdict: { loose: 15, size: 5 },
    ...fields,
  };
}

const LABELS = { R: "Raise", F: "Fold", C: "Call", J: "All-in" };

const PACK = {
  available: true,
  charts: [chartHead({}), chartHead({ id: "open-BTN-10", depth: 10, n: 0, ok: 0, by_verdict: {} })],
  covered: 50,
  decisions: 60,
  top: [
    {
      chart: "open-BTN-20",
      kind: "open",
      hero: "BTN",
      vs: null,
      depth: 20,
      depth_lo: null,
      depth_hi: null,
      cls: "72o",
      chart_act: "F",
      hero_act: "R",
      raw_act: "R",
      verdict: "loose",
      n: 6,
      net_bb: -8,
    },
  ],
  act_labels: LABELS,
};

const COMPARE = {
  chart: { ...chartHead({}), acts: { AKs: ["R"], "72o": ["F"] }, labels: {}, play_pct: 45, source: "Demo pack" },
  act_labels: LABELS,
  cells: [
    { cls: "AKs", n: 3, ok: 3, acts: { R: 3 }, v: {}, net_bb: 4 },
    { cls: "72o", n: 6, ok: 0, acts: { R: 6 }, v: { loose: 6 }, net_bb: -8 },
  ],
  verdicts: { loose: "Played a hand the chart folds", tight: "t", passive: "p", aggressive: "a", size: "s" },
  by_verdict: { loose: 15, size: 5 },
  n: 50,
  ok: 30,
  approx: 2,
  deviations: [
    {
      cls: "72o",
      chart_act: "F",
      hero_act: "R",
      raw_act: "R",
      verdict: "loose",
      n: 6,
      net_bb: -8,
      ev_bb: -7.5,
      label: "Fold",
    },
  ],
};

function cell(name: RegExp | string) {
  return screen.getByRole("gridcell", { name });
}

describe("range screen", () => {
  it("colours the hero's range by action, shows the side panel and opens a hand's hands", async () => {
    worker.answer("range", { hands: 29, cells: CELLS });
    worker.answer("range_charts", NO_PACK);
    worker.answer("reports", { matrix: [{ pos: "BTN", sit: "unopened", n: 200, r: 130, c: 0, x: 0, f: 70 }] });
    renderAnalysisScreen(worker, <RangePage />);
    await screen.findByText("29 decisions with known cards");
    expect(worker.getsOf("range")[0]).toMatchObject({ sit: "unopened" });
    expect(worker.getsOf("range")[0].pos).toBeUndefined();

    const aks = cell(/^AKs:/);
    expect(aks.getAttribute("aria-label")).toBe("AKs: Raise 75% · Call 25% · All-in 25% · n=4");
    expect(aks.style.background).toContain("linear-gradient");
    expect(aks.className).toContain("strong");
    expect(cell("AA").getAttribute("aria-disabled")).toBe("true");

    fireEvent.mouseEnter(aks);
    const side = document.querySelector(".rg-side") as HTMLElement;
    expect(within(side).getByText("AKs")).toBeTruthy();
    fireEvent.click(aks);
    expect(window.location.hash).toBe("#/hands?cards=AKs&sit=unopened");

    // Without charts the lead uses rules of thumb.
    expect(await screen.findByText("rules of thumb")).toBeTruthy();
    const lead = document.querySelector(".rg-lead") as HTMLElement;
    expect(within(lead).getByText("K9o")).toBeTruthy();
    expect(screen.getByText(/BTN · Unopened: open-raise/)).toBeTruthy();
  });

  it.each([
    ["#/range?pos=BB&sit=all", { pos: "BB" }, "#/hands?cards=AKs&pos=BB&sit=all"],
    ["#/range?pos=SB&sit=vs_open", { pos: "SB", sit: "vs_open" }, "#/hands?cards=AKs&pos=SB&sit=vs_open"],
  ])("from %s asks the range with %j and opens a cell's hands at %s", async (route, asked, opened) => {
    // Over all situations the list is asked for "all": only hands with a preflop decision,
    // as the cell counts them (a walk in the big blind is no decision).
    window.location.hash = route;
    worker.answer("range", { hands: 29, cells: CELLS });
    worker.answer("range_charts", NO_PACK);
    worker.answer("reports", { matrix: [] });
    renderAnalysisScreen(worker, <RangePage />);
    await screen.findByText("29 decisions with known cards");
    expect(worker.getsOf("range")[0]).toEqual({ lang: "en", ...asked });
    fireEvent.keyDown(cell(/^AKs:/), { key: "Enter" });
    expect(window.location.hash).toBe(opened);
  });

  it("colours by result from the route and shows only the no-pack card in the charts view", async () => {
    window.location.hash = "#/range?mode=result";
    worker.answer("range", { hands: 29, cells: CELLS });
    worker.answer("range_charts", NO_PACK);
    worker.answer("reports", { matrix: [] });
    renderAnalysisScreen(worker, <RangePage />);
    expect((await screen.findByRole("gridcell", { name: /^K9o:/ })).getAttribute("aria-label")).toBe(
      "K9o: −30.0 bb over 25 hands",
    );
    fireEvent.click(screen.getByRole("radio", { name: "Compare with charts" }));
    expect(await screen.findByText("Reference charts are not installed")).toBeTruthy();
    expect(screen.queryByRole("grid")).toBeNull();
  });

  it("compares with the chart: lead, marks, side panel, deviations and audit", async () => {
    window.location.hash = "#/range?view=charts";
    worker.answer("range", { hands: 0, cells: [] });
    worker.answer("range_charts", PACK);
    worker.answer("range_compare/open-BTN-20", COMPARE);
    renderAnalysisScreen(worker, <RangePage />);

    expect(await screen.findByText("Where your ranges leak")).toBeTruthy();
    expect(
      screen.getByText(/^Opening too wide: 30\.0% of decisions open a hand the chart folds\. 20 of 50 decisions/),
    ).toBeTruthy();
    expect(
      await screen.findByText(/^Mostly at 20 bb, other offsuit hands make up 100% \(72o\) · all-in EV −7.5 bb$/),
    ).toBeTruthy();

    const hero = await screen.findByRole("grid", { name: "Your decisions in this spot" });
    const bad = within(hero).getByRole("gridcell", { name: /^72o:/ });
    expect(bad.className).toContain("dv-loose");
    expect(bad.getAttribute("aria-label")).toBe("72o: n=6 · Played a hand the chart folds");
    expect(within(hero).getByRole("gridcell", { name: /^AKs:/ }).className).toContain("dim");

    expect(screen.getByText("30 of 50 decisions on the chart")).toBeTruthy();
    fireEvent.mouseEnter(bad);
    expect(screen.getByText("The chart says:")).toBeTruthy();

    // The chart shown by default is the lead's target, so its button reads pressed.
    expect(screen.getByRole("button", { name: "Show at 20 bb" }).getAttribute("aria-pressed")).toBe("true");

    // The stack choice names the push depth.
    expect(screen.getByRole("button", { name: "10 bb (push)" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "10 bb (push)" }));
    await waitFor(() => expect(window.location.hash).toContain("bd=10"));
  });

  it("shows a failed range answer in place", async () => {
    worker.answer("range", () => ({ status: 500, data: { error: "x", code: "BROKEN" } }));
    worker.answer("range_charts", NO_PACK);
    worker.answer("reports", { matrix: [] });
    renderAnalysisScreen(worker, <RangePage />);
    expect(await screen.findByRole("alert")).toBeTruthy();
  });
});

describe("RangeGrid keyboard", () => {
  function Grid({ onActivate }: { onActivate: (cls: string) => void }) {
    const [active, setActive] = useState<string | null>(null);
    return (
      <RangeGrid
        label="grid"
        view={(cls) => (cls === "AKs" || cls === "AQs" ? { label: "x" } : null)}
        active={active}
        onActive={setActive}
        onActivate={onActivate}
      />
    );
  }

  it("keeps one tab stop, moves with the keys and activates cells with data", () => {
    const opened: string[] = [];
    render(<Grid onActivate={(cls) => opened.push(cls)} />);
    const cells = screen.getAllByRole("gridcell");
    expect(cells).toHaveLength(169);
    expect(cells.filter((c) => c.tabIndex === 0)).toHaveLength(1);
    expect(cells[0].tabIndex).toBe(0);

    cells[0].focus();
    fireEvent.keyDown(cells[0], { key: "ArrowRight" });
    expect(document.activeElement).toBe(cells[1]);
    expect(cells[1].getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(cells[1], { key: "Enter" });
    expect(opened).toEqual(["AKs"]);

    fireEvent.keyDown(cells[1], { key: "End" });
    expect(document.activeElement).toBe(cells[12]);
    fireEvent.keyDown(cells[12], { key: "ArrowRight" });
    expect(document.activeElement).toBe(cells[12]);
    fireEvent.keyDown(cells[12], { key: " " });
    expect(opened).toEqual(["AKs"]);

    fireEvent.keyDown(cells[12], { key: "ArrowDown" });
    fireEvent.keyDown(cells[25], { key: "Home" });
    expect(document.activeElement).toBe(cells[13]);
    expect(cells[13].tabIndex).toBe(0);
    expect(cells[0].tabIndex).toBe(-1);

    cells[168].focus();
    fireEvent.keyDown(cells[168], { key: "ArrowDown" });
    expect(document.activeElement).toBe(cells[168]);
  });
});
