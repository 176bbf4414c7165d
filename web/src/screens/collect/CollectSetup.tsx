// The setup view of the collect screen: what to do next (lead card),
// unfinished collections, the scope choice, the preview of what would be
// collected and the start.

import { CalendarRange, Download, FileArchive, Loader2, PlugZap, RotateCcw, Search } from "lucide-react";
import { useRef, useState, type ReactNode } from "react";
import { usePayoutCoverage } from "../../analysis";
import { Banner, KeyValue, PageHeader, classNames } from "../../design";
import { useI18n, type I18n } from "../../i18n";
import type { Go } from "../../navigation";
import { DayField, LeadCard } from "../../widgets";
import { IdentityPanel, PreflightCard, useClock } from "../../widgets/browser";
import { WorkerError, getTransport, useWorker } from "../../worker";
import {
  RANGE_DEFAULT_DAYS,
  addDays,
  canStart,
  decideSetup,
  elapsedSeconds,
  hasPayoutGap,
  localDay,
  scopeParams,
  type CollectPreviewResult,
  type ResumableEntry,
  type Scope,
  type SetupDecision,
} from "./setup";
import "./collect-flow.css";

const TICK_MS = 1_000;
const SCOPES: readonly Scope[] = ["new", "range", "zip"];

/** The message of a failed preview or start, shown in the preview panel. */
function problemText(failure: unknown, t: I18n["t"]): string {
  if (failure instanceof WorkerError) {
    const { message_key, message_args, error_code } = failure.error;
    return t(message_key, { ...message_args, code: error_code });
  }
  return t("error.bridge");
}

/** A preview together with what it was asked for, so a change of scope, dates or account hides it. */
interface KeptPreview {
  key: string;
  result: CollectPreviewResult;
}

export interface CollectSetupProps {
  go: Go;
}

export function CollectSetup({ go }: CollectSetupProps) {
  const i18n = useI18n();
  const { t } = i18n;
  const { state, call } = useWorker();
  const [scope, setScope] = useState<Scope>("new");
  const [startedAt, setStartedAt] = useState<number | null>(null);
  // The clock runs while a request is in flight; its time is the setup's "now".
  const now = useClock(startedAt !== null, TICK_MS);
  const today = localDay(now);
  const [range, setRange] = useState(() => ({ from: addDays(today, 1 - RANGE_DEFAULT_DAYS), to: today }));
  const [preview, setPreview] = useState<KeptPreview | null>(null);
  const [problem, setProblem] = useState<{ account: string; text: string } | null>(null);
  const [checking, setChecking] = useState(false);
  const [starting, setStarting] = useState(false);
  const previewPanel = useRef<HTMLDivElement>(null);

  const account = state.account;
  const accountId = account?.account_id ?? "";
  const connected = state.browser.status === "connected" && account !== null;
  const resumable = state.resumable as ResumableEntry[];
  const decision = decideSetup({ status: state.browser.status, account, resumable, today, now });
  const coverage = usePayoutCoverage(today, connected);
  const seconds = startedAt === null ? 0 : elapsedSeconds(startedAt, now);

  const previewKey = (asked: Scope) => JSON.stringify([asked, asked === "range" ? range : null, accountId]);
  const shownPreview = preview !== null && preview.key === previewKey(scope) ? preview.result : null;
  const shownProblem = problem !== null && problem.account === accountId ? problem.text : null;

  const clearResults = () => {
    setPreview(null);
    setProblem(null);
  };

  /** Sends a preview or start straight to the worker, so that its failure shows in place. */
  const send = async <T,>(method: string, params: Record<string, unknown>): Promise<T | null> => {
    setProblem(null);
    setStartedAt(Date.now());
    try {
      return await getTransport().request<T>(method, params);
    } catch (failure) {
      setProblem({ account: accountId, text: problemText(failure, t) });
      return null;
    } finally {
      setStartedAt(null);
    }
  };

  const check = async (asked: Scope, params: Record<string, unknown>) => {
    setChecking(true);
    const key = previewKey(asked);
    try {
      const result = await send<CollectPreviewResult>("collect.preview", params);
      if (result !== null && result !== undefined) setPreview({ key, result });
    } finally {
      setChecking(false);
    }
  };

  const start = async (params: Record<string, unknown>) => {
    setStarting(true);
    try {
      await send("collect.start", params);
    } finally {
      setStarting(false);
    }
  };

  const chooseScope = (next: Scope) => {
    setScope(next);
    clearResults();
  };

  const setDate = (edge: "from" | "to", value: string) => {
    setRange((previous) => ({ ...previous, [edge]: value }));
    clearResults();
  };

  const onLeadStart = () => {
    chooseScope("new");
    void start({ mode: "new" });
  };

  const onLeadCheck = () => {
    chooseScope("new");
    previewPanel.current?.scrollIntoView?.({ block: "nearest" });
    void check("new", { mode: "new" });
  };

  const onStartButton = () => {
    if (scope === "zip") {
      go("collect/zip");
      return;
    }
    void start(scopeParams(scope, range.from, range.to));
  };

  const startEnabled = canStart({ scope, connected, checking, starting, preview: shownPreview });
  const leadHoldsPrimary = scope === "new" && (decision.kind === "first" || decision.kind === "new");
  const offered = decision.kind === "resume" ? decision.job.job_id : null;
  const otherResumable = resumable.filter((job) => job.job_id !== offered);

  return (
    <div className="collect-page collect-setup">
      <PageHeader title={t("collect.title")} subtitle={t("collect.subtitle")} />
      <SetupLeadCard
        decision={decision}
        busy={starting || checking}
        resumableCount={resumable.length}
        payoutsMissing={connected && hasPayoutGap(coverage) ? (coverage?.missing ?? 0) : null}
        onStart={onLeadStart}
        onCheck={onLeadCheck}
        go={go}
      />
      {starting && (
        <p className="collect-starting muted" role="status">
          <Loader2 size={14} className="spin" aria-hidden="true" /> {t("collect.starting", { s: seconds })}
        </p>
      )}
      <IdentityPanel />
      {!connected && state.browser.status !== "identifying" && <PreflightCard />}
      {otherResumable.map((job) => (
        <Banner
          key={job.job_id}
          tone="accent"
          icon={<RotateCcw size={16} />}
          action={
            <button type="button" className="btn" onClick={() => void call("collect.resume", { job_id: job.job_id })}>
              {t("resumable.resume")}
            </button>
          }
        >
          <strong>{t("resumable.title")}</strong>
          {" · "}
          {t("resumable.body", {
            nick: job.account?.nickname || "—",
            from: i18n.day(job.params?.from),
            to: i18n.day(job.params?.to),
            imported: job.counters?.hands_imported ?? 0,
          })}
        </Banner>
      ))}

      <h2 className="collect-section-title">{t("setup.other")}</h2>
      <fieldset className="collect-scope">
        <legend className="sr-only">{t("collect.scope_label")}</legend>
        {SCOPES.map((option) => (
          <label key={option} className={classNames("option", scope === option && "checked")}>
            <input
              type="radio"
              className="sr-only"
              name="collect-scope"
              value={option}
              checked={scope === option}
              onChange={() => chooseScope(option)}
            />
            <span className="option-title">
              <ScopeIcon scope={option} /> {t(`scope.${option}.t`)}
            </span>
            <span className="option-desc">{scopeDescription(option, account?.coverage?.last_collected_at, i18n)}</span>
          </label>
        ))}
      </fieldset>
      {scope === "range" && (
        <div className="collect-dates">
          <label>
            <span>{t("scope.from")}</span>
            <DayField value={range.from} max={range.to} onChange={(day) => setDate("from", day)} />
          </label>
          <label>
            <span>{t("scope.to")}</span>
            <DayField value={range.to} min={range.from} onChange={(day) => setDate("to", day)} />
          </label>
        </div>
      )}

      <div className="collect-plan">
        <div className="card collect-preview-panel" ref={previewPanel}>
          <CollectPreview
            scope={scope}
            connected={connected}
            checking={checking}
            seconds={seconds}
            preview={shownPreview}
            problem={shownProblem}
            onCheck={() => void check(scope, scopeParams(scope, range.from, range.to))}
          />
        </div>
        <div className="card collect-summary">
          <h3 className="card-title">{t("summary.title")}</h3>
          <SummaryRows scope={scope} preview={shownPreview} />
          <p className="faint collect-note">{t("summary.note")}</p>
          <p className="faint collect-note">{t("summary.keep_tab")}</p>
          <button
            type="button"
            className={classNames("btn", "block", !leadHoldsPrimary && "primary")}
            disabled={!startEnabled}
            onClick={onStartButton}
          >
            {scope === "zip" ? <FileArchive size={15} aria-hidden="true" /> : <Download size={15} aria-hidden="true" />}
            {t(scope === "zip" ? "collect.zip_go" : "collect.start")}
          </button>
        </div>
      </div>
    </div>
  );
}

function ScopeIcon({ scope }: { scope: Scope }) {
  if (scope === "range") return <CalendarRange size={15} aria-hidden="true" />;
  if (scope === "zip") return <FileArchive size={15} aria-hidden="true" />;
  return <Download size={15} aria-hidden="true" />;
}

function scopeDescription(scope: Scope, lastCollectedAt: string | undefined, i18n: I18n): string {
  if (scope !== "new") return i18n.t(`scope.${scope}.d`);
  if (typeof lastCollectedAt === "string" && lastCollectedAt !== "") {
    return i18n.t("scope.new.d", { when: i18n.dateTime(lastCollectedAt) });
  }
  return i18n.t("scope.new.d_first");
}

function SummaryRows({ scope, preview }: { scope: Scope; preview: CollectPreviewResult | null }) {
  const { t, num } = useI18n();
  const totals = preview?.totals ?? null;
  const value = (render: (totals: CollectPreviewResult["totals"]) => string) =>
    totals === null ? "—" : render(totals);
  return (
    <div className="collect-summary-rows">
      <KeyValue label={t("summary.new_entries")} value={value((x) => num(x.new_entries))} />
      <KeyValue label={t("summary.est_hands")} value={value((x) => `≈ ${num(x.est_hands)}`)} />
      <KeyValue
        label={t(scope === "new" ? "summary.existing_skip" : "summary.existing")}
        value={value((x) => num(x.existing_entries))}
      />
      <KeyValue label={t("summary.running")} value={value((x) => num(x.running_entries))} />
    </div>
  );
}

interface CollectPreviewProps {
  scope: Scope;
  connected: boolean;
  checking: boolean;
  seconds: number;
  preview: CollectPreviewResult | null;
  problem: string | null;
  onCheck: () => void;
}

/** What a collection of the chosen scope would find on PokerCraft. */
export function CollectPreview({
  scope,
  connected,
  checking,
  seconds,
  preview,
  problem,
  onCheck,
}: CollectPreviewProps) {
  const { t, num, day, dateTime } = useI18n();
  if (scope === "zip") return <p className="collect-preview-box muted">{t("scope.zip.d")}</p>;
  if (!connected) return <p className="collect-preview-box muted">{t("preview.need_login")}</p>;
  if (checking) {
    return (
      <p className="collect-preview-box muted" role="status">
        <Loader2 size={14} className="spin" aria-hidden="true" /> {t("preview.checking", { s: seconds })}
      </p>
    );
  }
  if (preview !== null) {
    const entries = Array.isArray(preview.entries) ? preview.entries : [];
    return (
      <div className="collect-preview">
        {/* A start that failed while the table is shown must not pass in silence. */}
        {problem !== null && <ProblemLine problem={problem} />}
        <div className="collect-preview-head">
          <span>
            {t("preview.head", { count: entries.length, from: day(preview.from), to: day(preview.to), tz: preview.tz })}
          </span>
          <span className="pill neutral small">{t("preview.depth", { date: day(preview.history_from) })}</span>
        </div>
        {entries.length === 0 ? (
          <p className="muted">{t("preview.empty")}</p>
        ) : (
          <div className="collect-preview-scroll">
            <table className="dtable">
              <thead>
                <tr>
                  <th>{t("col.start")}</th>
                  <th>{t("col.tournament")}</th>
                  <th className="r">{t("col.hands")}</th>
                  <th>{t("col.status")}</th>
                </tr>
              </thead>
              <tbody>
                {entries.map((entry) => (
                  <tr key={entry.entry_id}>
                    <td className="num">{dateTime(entry.start)}</td>
                    <td>{entry.name}</td>
                    <td className="num r">{num(entry.hands)}</td>
                    <td>
                      <span className={classNames("pill", "small", entry.status)}>
                        {t(
                          scope === "new" && entry.status === "existing"
                            ? "entry.existing_skip"
                            : `entry.${entry.status}`,
                        )}
                      </span>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </div>
    );
  }
  return (
    <div className="collect-preview-box">
      <p className="muted">{t("preview.ask")}</p>
      {problem !== null && <ProblemLine problem={problem} />}
      <button type="button" className="btn" onClick={onCheck}>
        <Search size={15} aria-hidden="true" />
        {t("preview.check")}
      </button>
    </div>
  );
}

function ProblemLine({ problem }: { problem: string }) {
  const { t } = useI18n();
  return (
    <p className="collect-problem" role="alert">
      {problem} {t("preview.problem_hint")}
    </p>
  );
}

interface SetupLeadCardProps {
  decision: SetupDecision;
  busy: boolean;
  resumableCount: number;
  /** Tournaments without a buy-in when the payouts line is offered, else null. */
  payoutsMissing: number | null;
  onStart: () => void;
  onCheck: () => void;
  go: Go;
}

function SetupLeadCard({ decision, busy, resumableCount, payoutsMissing, onStart, onCheck, go }: SetupLeadCardProps) {
  const { t, day, when } = useI18n();
  const { call } = useWorker();
  const eyebrow = t("setup.lead_label");
  const openLogin = () => void call("browser.open_login", {});

  switch (decision.kind) {
    case "identifying":
      return (
        <LeadCard
          tone="neutral"
          busy
          eyebrow={eyebrow}
          icon={<Loader2 size={18} className="spin" />}
          title={t("setup.identifying.t")}
        >
          <p>{t("setup.identifying.d")}</p>
        </LeadCard>
      );
    case "connect":
      return (
        <LeadCard
          tone="warn"
          eyebrow={eyebrow}
          icon={<PlugZap size={18} />}
          title={t(`setup.connect.${decision.reason}.t`)}
          actions={
            <>
              <button type="button" className="btn primary" onClick={openLogin}>
                {t("setup.connect.go")}
              </button>
              <button type="button" className="link" onClick={() => go("collect/zip")}>
                {t("setup.zip_alt")}
              </button>
            </>
          }
        >
          <p>{t(`setup.connect.${decision.reason}.d`)}</p>
          {decision.resumable && <p>{t("setup.connect.resume_note")}</p>}
        </LeadCard>
      );
    case "resume": {
      const job = decision.job;
      const others = resumableCount - 1;
      return (
        <LeadCard
          tone="accent"
          eyebrow={eyebrow}
          icon={<RotateCcw size={18} />}
          title={t("setup.resume.t", {
            nick: job.account?.nickname || "—",
            from: day(job.params?.from),
            to: day(job.params?.to),
          })}
          actions={
            <button
              type="button"
              className="btn primary"
              disabled={busy}
              onClick={() => void call("collect.resume", { job_id: job.job_id })}
            >
              {t("setup.resume.go")}
            </button>
          }
        >
          <p>{t("setup.resume.d", { imported: job.counters?.hands_imported ?? 0 })}</p>
          {others > 0 && <p>{t("setup.resume.more", { count: others })}</p>}
        </LeadCard>
      );
    }
    case "first":
    case "new": {
      const fresh = decision.kind === "new" && decision.fresh;
      let title: string;
      let body: string;
      if (decision.kind === "first") {
        title = t("setup.first.t", { nick: decision.nick });
        body = t("setup.first.d", { from: day(decision.from) });
      } else {
        const args = { nick: decision.nick, when: when(decision.lastCollectedAt), last: day(decision.lastDay) };
        title = t(fresh ? "setup.new.fresh_t" : "setup.new.t", args);
        body = t(fresh ? "setup.new.fresh_d" : "setup.new.d", { from: day(decision.from) });
      }
      const payouts: ReactNode = payoutsMissing !== null && (
        <p className="collect-payouts">
          {t("setup.payouts", { count: payoutsMissing })}{" "}
          <button
            type="button"
            className="link"
            title={t("acct.results_d")}
            disabled={busy}
            onClick={() => void call("collect.results", {})}
          >
            {t("acct.results")}
          </button>
        </p>
      );
      return (
        <LeadCard
          tone={fresh ? "good" : "accent"}
          eyebrow={eyebrow}
          icon={<Download size={18} />}
          title={title}
          actions={
            <>
              <button type="button" className="btn primary" disabled={busy} onClick={onStart}>
                {t("setup.new.go")}
              </button>
              <button type="button" className="btn" disabled={busy} onClick={onCheck}>
                {t("setup.check_first")}
              </button>
            </>
          }
        >
          <p>{body}</p>
          <p className="collect-connected">
            <span className="dot good" aria-hidden="true" />{" "}
            {t("setup.connected", { nick: decision.nick, brand: decision.brand })}
            {" ·"}{" "}
            <button type="button" className="link" onClick={openLogin}>
              {t("conn.open")}
            </button>
          </p>
          {payouts}
        </LeadCard>
      );
    }
  }
}
