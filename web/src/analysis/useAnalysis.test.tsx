import { act, cleanup, render, waitFor } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { account, snapshot } from "../worker/testing/fakeWorker";
import { setViewAccount } from "../navigation/viewAccount";
import { I18nProvider, type Language } from "../i18n";
import { WorkerProvider, useWorker } from "../worker";
import type { AnalysisParams } from "./cache";
import { reloadAnalysisFilters, setAnalysisFilters } from "./filters";
import { useAnalysisInvalidation } from "./invalidation";
import { FakeAnalysisWorker, deferred, ok } from "./testing/fakeAnalysisWorker";
import { useAnalysis, type AnalysisResult } from "./useAnalysis";
import { analysisCache, clearAnalysisCache, invalidateRoutes } from "./versions";
import { transportHook } from "../worker/testing/transport";

const transport = transportHook();

const lotus = account("a1", "LotusPond", 1200, true);
const river = account("a2", "RiverRat", 0);
const META = {
  hero_accounts: [
    { id: 7, nickname: "LotusPond", brand: "NATURAL8" },
    { id: 9, nickname: "LotusPond", brand: "GGPoker" },
  ],
  last_hand: "2026-03-10 18:40:00",
};

let worker: FakeAnalysisWorker;
// What the probes saw at their last render, recorded after each commit.
const seen = { latest: null as unknown as AnalysisResult<unknown>, loaded: false, needsResync: false };

interface ProbeProps {
  route: string | null;
  params?: AnalysisParams;
  scoped?: boolean;
}

function Probe({ route, params, scoped }: ProbeProps) {
  const result = useAnalysis(route, params, { scoped });
  const { loaded } = useWorker().state;
  useEffect(() => {
    seen.latest = result;
    seen.loaded = loaded;
  });
  return null;
}

function Frame({ locale = "en", ...probe }: ProbeProps & { locale?: Language }) {
  return (
    <WorkerProvider transport={worker}>
      <I18nProvider locale={locale}>
        <Probe {...probe} />
      </I18nProvider>
    </WorkerProvider>
  );
}

async function renderLoaded(props: ProbeProps & { locale?: Language }) {
  const view = render(<Frame {...props} />);
  await waitFor(() => expect(seen.loaded).toBe(true));
  return view;
}

beforeEach(() => {
  clearAnalysisCache();
  window.sessionStorage.clear();
  reloadAnalysisFilters();
  worker = new FakeAnalysisWorker(snapshot({ accounts: [lotus, river] }));
  worker.answer("meta", META);
  worker.answer("summary", (params) => ok({ echo: params }));
  transport.use(worker);
  seen.loaded = false;
});

afterEach(() => {
  cleanup();
  act(() => setViewAccount("all"));
});

describe("useAnalysis", () => {
  it("asks with the language and the filters, and without a hero for all accounts", async () => {
    setAnalysisFilters({ name: "Daily", currency: "USD" });
    await renderLoaded({ route: "summary", params: { date_from: "2026-01-01", currency: "" } });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(worker.getsOf("summary")).toEqual([{ lang: "en", name: "Daily", date_from: "2026-01-01" }]);
    expect(seen.latest).toMatchObject({ error: null, unanalysed: null });
    expect(seen.latest.data).toEqual({ echo: { lang: "en", name: "Daily", date_from: "2026-01-01" } });
  });

  it("sends only the language when not scoped", async () => {
    setAnalysisFilters({ name: "Daily" });
    act(() => setViewAccount("a1"));
    await renderLoaded({ route: "summary", scoped: false });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(worker.getsOf("summary")).toEqual([{ lang: "en" }]);
  });

  it("sends the hero of the selected account: the entry with its nickname and brand", async () => {
    act(() => setViewAccount("a1"));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(worker.getsOf("summary")).toEqual([{ lang: "en", hero: "7" }]);
  });

  it("keeps the last data, marked loading, while a changed filter is answered, then asks again", async () => {
    const second = deferred();
    let calls = 0;
    worker.answer("summary", (params) => (++calls === 1 ? ok({ n: 1 }) : second.promise.then(() => ok({ params }))));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.data).toEqual({ n: 1 }));
    act(() => setAnalysisFilters({ stack_min: "10", stack_max: "15" }));
    await waitFor(() => expect(worker.getsOf("summary")).toHaveLength(2));
    expect(seen.latest).toMatchObject({ data: { n: 1 }, loading: true });
    await act(async () => second.resolve(null));
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(seen.latest.data).toEqual({ params: { lang: "en", stack_min: "10", stack_max: "15" } });
  });

  it("asks again when the language changes", async () => {
    const view = await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    view.rerender(<Frame route="summary" locale="vi" />);
    await waitFor(() => expect(worker.getsOf("summary")).toEqual([{ lang: "en" }, { lang: "vi" }]));
    await waitFor(() => expect(seen.latest.data).toEqual({ echo: { lang: "vi" } }));
  });

  it("asks again when the view account changes", async () => {
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    act(() => setViewAccount("a1"));
    await waitFor(() => expect(worker.getsOf("summary")).toEqual([{ lang: "en" }, { lang: "en", hero: "7" }]));
  });

  it("asks again after its route is invalidated or the cache cleared, and not for another route", async () => {
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    act(() => invalidateRoutes(["hands"]));
    act(() => invalidateRoutes(["summary"]));
    await waitFor(() => expect(worker.getsOf("summary")).toHaveLength(2));
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    act(() => clearAnalysisCache());
    await waitFor(() => expect(worker.getsOf("summary")).toHaveLength(3));
  });

  it("drops an answer that arrives after the parameters changed again", async () => {
    const slow = deferred();
    worker.answer("summary", (params) => (params.name === "Old" ? slow.promise : ok({ fresh: true })));
    act(() => setAnalysisFilters({ name: "Old" }));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(worker.getsOf("summary")).toHaveLength(1));
    act(() => setAnalysisFilters({ name: "New" }));
    await waitFor(() => expect(seen.latest.data).toEqual({ fresh: true }));
    await act(async () => slow.resolve(ok({ stale: true })));
    expect(seen.latest).toMatchObject({ data: { fresh: true }, loading: false });
  });

  it("reports a failure's code and no data", async () => {
    worker.answer("summary", () => ({ status: 200, data: { error: "ANALYSIS_EMPTY" } }));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(seen.latest).toMatchObject({ data: null, error: "ANALYSIS_EMPTY" });
  });

  it("asks nothing for no route", async () => {
    await renderLoaded({ route: null });
    expect(seen.latest).toMatchObject({ data: null, loading: true, error: null });
    expect(worker.gets.filter((call) => call.route !== "meta")).toEqual([]);
  });

  it("shows an account without analysis as unanalysed and asks nothing for it", async () => {
    act(() => setViewAccount("a2"));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.unanalysed?.account_id).toBe("a2"));
    expect(seen.latest).toMatchObject({ data: null, loading: true });
    expect(worker.getsOf("summary")).toEqual([]);
  });

  it("asks nothing while the hero list is still unknown", async () => {
    const meta = deferred();
    worker.answer("meta", () => meta.promise);
    act(() => setViewAccount("a1"));
    await renderLoaded({ route: "summary" });
    expect(seen.latest).toMatchObject({ loading: true, unanalysed: null });
    expect(worker.getsOf("summary")).toEqual([]);
    await act(async () => meta.resolve(ok(META)));
    await waitFor(() => expect(worker.getsOf("summary")).toEqual([{ lang: "en", hero: "7" }]));
  });

  it("treats a failed meta request as an empty hero list; all accounts keep working", async () => {
    worker.answer("meta", () => ({ status: 500, data: {} }));
    act(() => setViewAccount("a1"));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.unanalysed?.account_id).toBe("a1"));
    act(() => setViewAccount("all"));
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(worker.getsOf("summary")).toEqual([{ lang: "en" }]);
  });

  it("reads an unknown view account as all accounts", async () => {
    act(() => setViewAccount("removed"));
    await renderLoaded({ route: "summary" });
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(worker.getsOf("summary")).toEqual([{ lang: "en" }]);
  });

  it("two screens asking the same route at the same moment cause one worker request", async () => {
    worker.answer("hands", { items: [] });
    render(
      <WorkerProvider transport={worker}>
        <I18nProvider locale="en">
          <Probe route="hands" params={{ page: 0, size: 50 }} />
          <Probe route="hands" params={{ page: 0, size: 50 }} />
        </I18nProvider>
      </WorkerProvider>,
    );
    await waitFor(() => expect(seen.latest.loading).toBe(false));
    expect(worker.getsOf("hands")).toHaveLength(1);
  });
});

describe("useAnalysisInvalidation", () => {
  function Invalidation() {
    useAnalysisInvalidation();
    const { state } = useWorker();
    useEffect(() => {
      seen.loaded = state.loaded;
      seen.needsResync = state.needsResync;
    });
    return null;
  }

  async function renderInvalidation() {
    render(
      <WorkerProvider transport={worker}>
        <Invalidation />
      </WorkerProvider>,
    );
    await waitFor(() => expect(seen.loaded).toBe(true));
  }

  function cacheSomething() {
    analysisCache.set("x", "x", Promise.resolve(1));
  }

  it("clears nothing on the first snapshot, then on every change of status or build time", async () => {
    worker.snap = snapshot({ analysis: { status: "verified", built_at: "2026-03-10T10:00:00Z" } });
    cacheSomething();
    await renderInvalidation();
    expect(analysisCache.size).toBe(1);

    const statuses = [
      ["building", "2026-03-10T10:00:00Z", 0],
      ["verified", "2026-03-10T10:00:00Z", 0],
      ["verified", "2026-03-10T10:00:00Z", 1],
      ["verified", "2026-03-11T08:00:00Z", 0],
    ] as const;
    for (const [status, builtAt, left] of statuses) {
      cacheSomething();
      worker.snap = snapshot({ analysis: { status, built_at: builtAt } });
      // A finished job makes the store ask for a new snapshot.
      act(() => worker.event({ event_code: "job_finished" }));
      expect(seen.needsResync).toBe(true);
      await waitFor(() => expect(seen.needsResync).toBe(false));
      expect(analysisCache.size).toBe(left);
    }
  });

  it.each(["analysis_verified", "analysis_unverified", "notes_imported"])("clears on the event %s", async (code) => {
    await renderInvalidation();
    cacheSomething();
    act(() => worker.event({ event_code: "hands_seen" }));
    expect(analysisCache.size).toBe(1);
    act(() => worker.event({ event_code: code }));
    expect(analysisCache.size).toBe(0);
  });
});
