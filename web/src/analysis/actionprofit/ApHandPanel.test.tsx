import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearAnalysisCache } from "../versions";
import type { FakeAnalysisWorker } from "../testing/fakeAnalysisWorker";
import { builtAnalysisWorker, renderAnalysisScreen } from "../testing/screen";
import { ApHandPanel, type ApPanelReplay } from "./ApHandPanel";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

let worker: FakeAnalysisWorker;
const hand = { id: "HD/1", seats: [{ seat: 1, is_hero: true }, { seat: 2 }] };

function replayAt(k: number, go = vi.fn()): ApPanelReplay {
  // Steps: the start, the actions 1 … 4, a reveal, the action 5.
  const steps = [
    {},
    { act: { seq: 1 } },
    { act: { seq: 2 } },
    { act: { seq: 3 } },
    { act: { seq: 4 } },
    { act: null },
    { act: { seq: 5 } },
  ];
  return { steps, k, go };
}

beforeEach(() => {
  clearAnalysisCache();
  worker = builtAnalysisWorker();
  transport.use(worker);
  worker.answer("meta", {});
});

afterEach(() => {
  cleanup();
});

describe("Action Profit panel of a hand", () => {
  it("lists the hero's decisions, marks the replayer's next action and moves the replayer to a decision", async () => {
    worker.answer("action_profit/hand/HD%2F1", {
      state: "ok",
      decisions: [
        {
          seq: 2,
          seat: 1,
          street: "PREFLOP",
          act: "raise",
          tag: "open",
          spot: "unopened",
          inv_before_bb: 0,
          inv_from_bb: 2.5,
          collected_bb: 6,
          ap_bb: 3.5,
          net_bb: 3.5,
        },
        {
          seq: 3,
          seat: 2,
          street: "PREFLOP",
          act: "call",
          spot: "vs_open",
          inv_before_bb: 1,
          inv_from_bb: 1.5,
          collected_bb: 0,
          ap_bb: -1.5,
          net_bb: -2.5,
        },
        {
          seq: 5,
          seat: 1,
          street: "FLOP",
          act: "bet",
          tag: null,
          size_pct: 33.4,
          spot: "cbet_opp",
          inv_before_bb: 2.5,
          inv_from_bb: 2,
          collected_bb: 6,
          ap_bb: 4,
          net_bb: 3.5,
        },
      ],
    });
    const go = vi.fn();
    renderAnalysisScreen(worker, <ApHandPanel hand={hand} replay={replayAt(5, go)} />);
    const panel = await screen.findByRole("region", { name: "Action Profit of your decisions" });
    const rows = within(panel).getAllByRole("row").slice(1);
    expect(rows).toHaveLength(2);
    expect(rows[0].textContent).toContain("Preflop Open · Unopened");
    expect(rows[1].textContent).toContain("Flop Bet 33% · C-bet chance");
    expect(rows[1].getAttribute("aria-current")).toBe("step");
    expect(rows[0].getAttribute("aria-current")).toBeNull();
    expect(within(panel).getByText("Hand net +3.50 BB = AP − chips put in before the decision.")).toBeTruthy();
    fireEvent.click(rows[0]);
    expect(go).toHaveBeenCalledWith(1);
    fireEvent.keyDown(rows[1], { key: "Enter" });
    expect(go).toHaveBeenLastCalledWith(5);
  });

  it.each([
    [{ state: "excluded" }, "This hand is left out of Action Profit: unknown line."],
    [{ state: "excluded", reason: "POT_MISMATCH" }, "This hand is left out of Action Profit: pot does not add up."],
    [{ state: "not_built" }, "Action Profit is not worked out for this hand yet."],
  ])("explains a hand without decisions: %j", async (answer, text) => {
    worker.answer("action_profit/hand/HD%2F1", answer);
    renderAnalysisScreen(worker, <ApHandPanel hand={hand} replay={replayAt(0)} />);
    expect(await screen.findByText(text)).toBeTruthy();
  });
});
