import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { I18nProvider } from "../../i18n";
import { FakeWorker, snapshot } from "../../worker/testing/fakeWorker";
import { WorkerError, WorkerProvider, type CollectJob, type JsonObject } from "../../worker";
import { AofPage } from "./AofPage";
import { transportHook } from "../../worker/testing/transport";

const transport = transportHook();

type Handler = (params: JsonObject) => unknown;

/** A worker that answers the All-in or Fold methods from handlers the test sets. */
class AofWorker extends FakeWorker {
  summary: Handler = () => ({});
  players: Handler = () => ({ players: [] });

  override async request<T>(method: string, params: JsonObject = {}): Promise<T> {
    if (method === "aof.summary") {
      this.requests.push({ method, params });
      return (await this.summary(params)) as T;
    }
    if (method === "aof.players") {
      this.requests.push({ method, params });
      return (await this.players(params)) as T;
    }
    return super.request<T>(method, params);
  }

  calls(method: string): JsonObject[] {
    return this.requests.filter((r) => r.method === method).map((r) => r.params);
  }
}

let worker: AofWorker;

beforeEach(() => {
  window.location.hash = "#/aof";
  worker = new AofWorker(snapshot());
  transport.use(worker);
});

afterEach(() => {
  cleanup();
  window.location.hash = "";
});

function openAof(locale: "en" | "vi" = "en") {
  render(
    <WorkerProvider transport={worker}>
      <I18nProvider locale={locale} timeZone="UTC">
        <AofPage />
      </I18nProvider>
    </WorkerProvider>,
  );
}

const block = (hands: number, fields: Record<string, unknown> = {}) => ({
  hands,
  net_bb: 5,
  ev_bb: 4.96,
  luck_bb: 0.04,
  money: 1.25,
  bb100: 12.5,
  ev_bb100: 10,
  allin_pct: 40,
  ...fields,
});

const SUMMARY = {
  total: block(40),
  by_stake: { "$0.25/$0.5": block(40) },
  by_position: { SB: block(10), BTN: block(20), None: block(10) },
  by_spot: { "SB vs_BTN": block(10), "BTN first_in": block(20) },
  chart: { followed: block(30), deviated: block(10), too_loose: block(6), too_tight: block(4) },
  deviations: [
    {
      id: "1",
      played_at: "2026-03-01 10:00:00",
      position: "SB",
      hand: "K7o",
      spot: "vs_BTN",
      action: "allin",
      chart: "fold",
      net_bb: -10,
      ev_bb: -3,
    },
    {
      id: "2",
      played_at: "2026-03-02 11:00:00",
      position: "BTN",
      hand: "Q9s",
      spot: "first_in",
      action: "fold",
      chart: "allin",
      net_bb: 0,
      ev_bb: null,
    },
  ],
  pool: { "BTN first_in": { n: 100, allin_pct: 35 } },
  stakes: ["$0.25/$0.5"],
  from: "2026-03-01",
  to: "2026-03-02",
  last_collected_at: null,
};

const PLAYERS = {
  players: [
    {
      nickname: "Kim",
      brand: "GG",
      decisions: 30,
      first_in: { n: 20, allin_pct: 28 },
      facing: { n: 10, allin_pct: null },
      spots: {
        "BTN first_in": { n: 15, allin_pct: 28, pool_pct: 18 },
        "SB vs_BTN": { n: 14, allin_pct: 60, pool_pct: 20 },
      },
      shown: [{ hand: "A5s", position: "BTN", spot: "first_in", action: "allin" }],
      last_seen: "2026-03-02 11:00:00",
    },
  ],
  naming: { aliases: 3, named: 1 },
};

describe("All-in or Fold screen", () => {
  it("shows the summary and opens an opponent", async () => {
    worker.summary = () => SUMMARY;
    worker.players = () => PLAYERS;
    openAof();
    expect(await screen.findByText("right at EV")).toBeTruthy();
    // Money to the cent: a small result is not rounded to a whole dollar.
    expect(screen.getAllByText("+$1.25").map((e) => e.className)).toEqual(["strip-value num pos", "num pos"]);
    expect(screen.getByText("All-in or Fold").closest("header")?.textContent).toContain("2026 → ");
    expect(screen.getByText("Followed the chart")).toBeTruthy();
    // Newest deviation first, with the spot label of its position.
    const dev = screen.getByText("Deviations from the chart").closest("section") as HTMLElement;
    const rows = within(dev).getAllByRole("row");
    expect(rows[1].textContent).toContain("Q9s");
    expect(rows[2].textContent).toContain("SB · vs BTN all-in");
    expect(within(dev).getByText("All-in, chart: Fold").className).toContain("warn");
    // Positions in their order, "None" as "?".
    const pos = screen.getByText("By position").closest("section") as HTMLElement;
    expect(
      within(pos)
        .getAllByRole("rowheader")
        .map((c) => c.textContent),
    ).toEqual(["BTN", "SB", "?"]);

    expect(await screen.findByText("1 of 3 aliases have a known name.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Show Kim" }));
    expect(screen.getByText("looser")).toBeTruthy();
    expect(screen.getAllByText(/A5s/).length).toBeGreaterThan(0);
    expect(screen.getByRole("button", { name: "Hide Kim" }).getAttribute("aria-expanded")).toBe("true");
    expect(worker.calls("aof.summary")[0]).toEqual({});
  });

  it("follows the route's filters and offers a stake the answer does not list", async () => {
    window.location.hash = "#/aof?stake=%241%2F%242&from=2026-03-01&to=bad";
    worker.summary = () => ({ ...SUMMARY, total: block(0), stakes: ["$0.25/$0.5"] });
    openAof();
    expect(await screen.findByText("No All-in or Fold hands match these filters.")).toBeTruthy();
    expect(worker.calls("aof.summary")[0]).toEqual({ stake: "$1/$2", from: "2026-03-01" });
    const select = screen.getByRole("combobox", { name: "Stake" }) as HTMLSelectElement;
    expect([...select.options].map((o) => o.value)).toEqual(["", "$0.25/$0.5", "$1/$2"]);
    expect(select.value).toBe("$1/$2");
    fireEvent.click(screen.getByRole("button", { name: "Clear filters" }));
    expect(window.location.hash).toBe("#/aof");
  });

  it("leaves out a date that names no day, says which, and keeps the filters in view", async () => {
    window.location.hash = "#/aof?from=2026-13-45&to=2026-03-02";
    worker.summary = (params) => {
      if (params.from !== undefined && !/^2026-0[1-9]-[0-3]\d$/.test(String(params.from))) {
        throw new WorkerError({ error_code: "BAD_REQUEST", message_key: "error.bad_request", message_args: {} });
      }
      return SUMMARY;
    };
    openAof();
    expect(await screen.findByText("Followed the chart")).toBeTruthy();
    expect(worker.calls("aof.summary")[0]).toEqual({ to: "2026-03-02" });
    expect(screen.getByRole("alert").textContent).toContain("From: “2026-13-45” is not a date, so it is left out.");
    expect(screen.getByRole("combobox", { name: "Stake" })).toBeTruthy();
    expect(screen.getByRole("button", { name: "Clear filters" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Remove from the filters" }));
    expect(window.location.hash).toBe("#/aof?to=2026-03-02");
  });

  it("keeps the filter bar with its Clear when the summary fails for a filtered view", async () => {
    window.location.hash = "#/aof?stake=odd";
    worker.summary = () => {
      throw new WorkerError({ error_code: "BAD_REQUEST", message_key: "error.bad_request", message_args: {} });
    };
    openAof();
    expect(await screen.findByText(/BAD_REQUEST/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Clear filters" }));
    expect(window.location.hash).toBe("#/aof");
  });

  it.each([
    ["en", "From", "To", "03/01/2026", "mm/dd/yyyy", "03/15/2026"],
    ["vi", "Từ ngày", "Đến ngày", "01/03/2026", "dd/mm/yyyy", "15/03/2026"],
  ] as const)(
    "writes the date filters in the order of %s, leaves an empty one empty and takes a typed day",
    async (locale, fromName, toName, fromText, placeholder, typed) => {
      window.location.hash = "#/aof?from=2026-03-01";
      worker.summary = () => SUMMARY;
      openAof(locale);
      const from = (await screen.findByRole("textbox", { name: fromName })) as HTMLInputElement;
      const to = screen.getByRole("textbox", { name: toName }) as HTMLInputElement;
      expect([from.value, to.value, to.placeholder]).toEqual([fromText, "", placeholder]);

      // A day before the from day is refused and marked; a later one is taken.
      fireEvent.change(to, { target: { value: "28/02/2026" } });
      fireEvent.keyDown(to, { key: "Enter" });
      expect(to.getAttribute("aria-invalid")).toBe("true");
      expect(window.location.hash).toBe("#/aof?from=2026-03-01");
      fireEvent.change(to, { target: { value: typed } });
      fireEvent.blur(to);
      expect(window.location.hash).toBe("#/aof?from=2026-03-01&to=2026-03-15");
    },
  );

  it("shows the empty box without hands and a failure with a retry", async () => {
    worker.summary = () => ({ total: {}, stakes: [] });
    openAof();
    expect(await screen.findByText("No All-in or Fold hands yet")).toBeTruthy();
    cleanup();

    let fail = true;
    worker.summary = () => {
      if (fail) throw new WorkerError({ error_code: "AOF_BROKEN", message_key: "x", message_args: {} });
      return SUMMARY;
    };
    worker.players = () => {
      throw new Error("TIMEOUT");
    };
    openAof();
    expect(await screen.findByText(/AOF_BROKEN/)).toBeTruthy();
    fail = false;
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    expect(await screen.findByText("Followed the chart")).toBeTruthy();
    // Only the opponents card shows the players' failure.
    const opp = screen.getByText("Opponents").closest("section") as HTMLElement;
    expect(await within(opp).findByText(/TIMEOUT/)).toBeTruthy();
  });

  it("asks again when a running collection imports more hands", async () => {
    const job = (aof: number): CollectJob => ({ job_id: "j1", state: "running", counters: { aof_hands: aof } });
    worker.snap = snapshot({ job: job(1) });
    worker.summary = () => SUMMARY;
    openAof();
    await screen.findByText("Followed the chart");
    const before = worker.calls("aof.summary").length;
    act(() => worker.event({ event_code: "job_progress", job: job(5) } as never));
    await waitFor(() => expect(worker.calls("aof.summary").length).toBeGreaterThan(before));
  });
});
