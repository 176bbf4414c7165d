import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { I18nProvider, type Language } from "../../i18n";
import { normalizeIcmSpot } from "./icmSpot";
import { IcmHandNote } from "./IcmHandNote";

afterEach(cleanup);

const RAW = {
  hand_id: "HD-5",
  hero_cards: "Th 9s",
  villain_cards: "Ac Kc",
  stage: "bubble",
  players_left: 118,
  paid: 108,
  players_left_exact: false,
  action: "shove",
  equity: 38.4,
  req_equity_chip: 35,
  req_equity_icm: 41,
  ev_loss_usd: 4.25,
  verdict: "icm_mistake",
  villain_range_kind: "call",
  villain_range_pct: 12.5,
  villain_range_text: "66+ ATs+ AQo+",
  range_source: "player",
  fold_equity: 71.2,
  best_action: "fold",
  threshold_range: "88+ AJs+",
  threshold_pct: 4.1,
  actual_equity: 31.6,
  actual_result: "lost",
};

function note(raw: Record<string, unknown>, locale: Language = "en") {
  render(
    <I18nProvider locale={locale} timeZone="UTC">
      <IcmHandNote spot={normalizeIcmSpot(raw)!} />
    </I18nProvider>,
  );
  return screen.getByRole("region");
}

describe("ICM note of a hand", () => {
  it("shows the stage, the needs against the equity, the verdict, the loss and the advice", () => {
    const region = note(RAW);
    expect(region.className).toContain("crit");
    expect(within(region).getByRole("heading", { name: "ICM spot" })).toBeTruthy();
    const stage = within(region).getByText(/^Bubble/);
    expect(stage.textContent).toBe("Bubble ≈");
    expect(stage.getAttribute("title")).toMatch(/^Estimated/);
    expect(within(region).getByText("≈118 left · 108 paid")).toBeTruthy();
    expect(within(region).getByText("Shove")).toBeTruthy();
    expect(region.textContent).toContain("chips 35% · ICM 41% · you 38%");
    expect(within(region).getByText("ICM mistake").className).toContain("crit");
    expect(within(region).getByText("−$4.25")).toBeTruthy();
    expect(within(region).getByRole("link", { name: "All ICM spots" }).getAttribute("href")).toBe("#/icm");
    expect(within(region).getByText("Opponent calls with 12.5% of hands:")).toBeTruthy();
    expect(within(region).getByText("adjusted to this player")).toBeTruthy();
    expect(within(region).getByText("folds 71.2% of the time")).toBeTruthy();
    expect(within(region).getByText("Best: fold")).toBeTruthy();
    // The hero shoved, so next time is a shoving range.
    expect(within(region).getByText("Next time shove 88+ AJs+ (4.1% of hands).")).toBeTruthy();
    expect(within(region).getByText("Equity against the cards shown: 32% · lost")).toBeTruthy();
  });

  it("says to fold every hand when the threshold range is empty, and shows the result alone", () => {
    const region = note({
      ...RAW,
      threshold_pct: 0,
      actual_equity: null,
      actual_result: "won",
      verdict: "marginal",
      ev_loss_usd: 0,
    });
    expect(region.className).toContain("warn");
    expect(within(region).getByText("Next time fold every hand here.")).toBeTruthy();
    expect(within(region).getByText("won")).toBeTruthy();
    expect(within(region).queryByText(/−\$/)).toBeNull();
  });

  it("leaves out the advice without a range and a best action", () => {
    const region = note({ hand_id: "HD-6", equity: 50, verdict: "good" });
    expect(region.className).toContain("good");
    expect(within(region).queryByText(/Next time/)).toBeNull();
    expect(within(region).getByText("—")).toBeTruthy(); // no stage
  });

  it("reads in Vietnamese", () => {
    const region = note(RAW, "vi");
    expect(within(region).getByText("Sai theo ICM")).toBeTruthy();
    expect(region.textContent).toContain("chip 35% · ICM 41% · bạn 38%");
  });
});
