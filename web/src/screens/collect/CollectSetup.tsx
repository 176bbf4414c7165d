// The setup view of the collect screen: what to do next (lead card),
// unfinished collections, the scope choice, the preview of what would be
// collected and the start. This view keeps the setup's state and requests;
// each part is drawn by its own component.

import { Loader2 } from "lucide-react";
import { useRef, useState } from "react";
import { usePayoutCoverage } from "../../analysis";
import { PageHeader } from "../../design";
import { useI18n, type I18n } from "../../i18n";
import type { Go } from "../../navigation";
import { IdentityPanel, PreflightCard, useClock } from "../../widgets/browser";
import { WorkerError, getTransport, useWorker } from "../../worker";
import { CollectPreview } from "./CollectPreview";
import { CollectSummary } from "./CollectSummary";
import { ResumableBanners } from "./ResumableBanners";
import { ScopeChoice } from "./ScopeChoice";
import { SetupLeadCard } from "./SetupLeadCard";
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
} from "./setup";
import "./collect-flow.css";

const TICK_MS = 1_000;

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
  const { t } = useI18n();
  const { state } = useWorker();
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
      <ResumableBanners jobs={otherResumable} />

      <h2 className="collect-section-title">{t("setup.other")}</h2>
      <ScopeChoice
        scope={scope}
        range={range}
        lastCollectedAt={account?.coverage?.last_collected_at}
        onScope={chooseScope}
        onDate={setDate}
      />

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
        <CollectSummary
          scope={scope}
          preview={shownPreview}
          primary={!leadHoldsPrimary}
          canStart={startEnabled}
          onStart={onStartButton}
        />
      </div>
    </div>
  );
}
