// The data library (routes "library" and "accounts"): the health of the
// collected data and what to do next, the payout gaps, the accounts, the
// analysis with its rebuild, and the disk the data takes.

import { Loader2 } from "lucide-react";
import { useEffect, useRef, useState, type RefObject } from "react";
import { localDay, usePayoutCoverage } from "../../analysis";
import { KeyValue, PageHeader, Stat } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { useClock } from "../../widgets/browser";
import { useWorker, type AnalysisStatus } from "../../worker";
import { DataHealthCard } from "./DataHealthCard";
import { LibraryAccountCard } from "./LibraryAccountCard";
import { PayoutGapsCard } from "./PayoutGapsCard";
import { formatStorageSize } from "./health";
import { followTracker, isRebuilding, startTracker, type RebuildTracker } from "./rebuild";
import { usePayoutGaps } from "./usePayoutGaps";
import { useRevealFolder } from "../../widgets";
import "./library.css";

/** The usage figures are re-read at most this often while the page stays open (1 minute). */
const CLOCK_MS = 60_000;
const FINISHED_BUILD_EVENTS: readonly string[] = ["analysis_verified", "analysis_unverified"];
const USAGE_PARTS = ["stores", "originals", "analysis", "user", "backups"] as const;

export type StorageUsage = Record<(typeof USAGE_PARTS)[number], number>;
export type RebuildStep = "idle" | "confirm" | "busy";

export interface LibraryPageProps {
  go: Go;
}

export function LibraryPage({ go }: LibraryPageProps) {
  const { t, gb } = useI18n();
  const { state, call, resync } = useWorker();
  const reveal = useRevealFolder();
  const now = useClock(true, CLOCK_MS);
  const today = localDay(new Date(now));
  const { analysis, accounts } = state;
  const [step, setStep] = useState<RebuildStep>("idle");
  const [tracker, setTracker] = useState<RebuildTracker | null>(null);
  const [usage, setUsage] = useState<StorageUsage | null>(null);
  const rebuildYes = useRef<HTMLButtonElement>(null);
  const rebuilding = isRebuilding(analysis, tracker);
  const coverage = usePayoutCoverage(today);
  const gaps = usePayoutGaps(today);
  const builtAt = analysis?.built_at ?? null;

  // The tracker follows the analysis record: it notes "building" and goes once no rebuild is counted.
  const [seenAnalysis, setSeenAnalysis] = useState(analysis);
  if (seenAnalysis !== analysis) {
    setSeenAnalysis(analysis);
    setTracker(followTracker(analysis, tracker));
  }

  // A finished build ends the tracking and brings the store up to date.
  const lastEvent = state.lastEvent;
  const finishedSeq = lastEvent !== null && FINISHED_BUILD_EVENTS.includes(lastEvent.event_code) ? lastEvent.seq : null;
  const [seenFinish, setSeenFinish] = useState<number | null>(null);
  if (finishedSeq !== seenFinish) {
    setSeenFinish(finishedSeq);
    if (finishedSeq !== null) setTracker(null);
  }
  useEffect(() => {
    if (finishedSeq !== null) resync();
  }, [finishedSeq, resync]);

  useEffect(() => {
    let current = true;
    void call<StorageUsage>("storage.usage", {}).then((answer) => {
      if (current) setUsage(answer !== null && typeof answer === "object" ? answer : null);
    });
    return () => {
      current = false;
    };
  }, [call, builtAt]);

  useEffect(() => {
    if (step !== "confirm") return;
    const button = rebuildYes.current;
    button?.scrollIntoView?.({ block: "nearest" });
    button?.focus();
  }, [step]);

  const askRebuild = () => setStep("confirm");
  const rebuildNow = async () => {
    const answer = await call<{ started?: unknown }>("analysis.rebuild", {});
    if (answer?.started === true) {
      setTracker(startTracker(analysis));
      setStep("idle");
      resync();
    } else {
      setStep("busy");
    }
  };

  return (
    <div className="lib-page">
      <PageHeader
        title={t("lib.title")}
        subtitle={t("lib.subtitle")}
        actions={
          <>
            <button
              type="button"
              className="btn"
              disabled={state.dataRoot === ""}
              onClick={() => reveal(state.dataRoot)}
            >
              {t("lib.show_folder")}
            </button>
            <button type="button" className="btn" disabled title={t("later")}>
              {t("lib.backup")}
            </button>
          </>
        }
      />
      <DataHealthCard
        accounts={accounts}
        analysis={analysis}
        rebuilding={rebuilding}
        coverage={coverage}
        now={now}
        go={go}
        onRebuild={askRebuild}
      />
      {gaps !== null && <PayoutGapsCard gaps={gaps} go={go} />}

      <h2 className="section-label">{t("lib.accounts_head")}</h2>
      {accounts.length === 0 ? (
        <p className="card muted">{t("lib.no_accounts")}</p>
      ) : (
        <div className="lib-accounts">
          {accounts.map((account) => (
            <LibraryAccountCard key={account.account_id} account={account} now={now} go={go} />
          ))}
        </div>
      )}

      <div className="lib-pair">
        <AnalysisCard
          analysis={analysis}
          rebuilding={rebuilding}
          step={step}
          live={state.connection === "live"}
          rebuildYes={rebuildYes}
          onCheck={resync}
          onAsk={askRebuild}
          onCancel={() => setStep("idle")}
          onRebuild={() => void rebuildNow()}
        />
        <section className="card lib-storage" aria-labelledby="lib-storage-title">
          <h2 className="card-title" id="lib-storage-title">
            {t("lib.storage")}
          </h2>
          {usage !== null &&
            USAGE_PARTS.map((part) => (
              <KeyValue key={part} label={t(`lib.u.${part}`)} value={formatStorageSize(usage[part], t, gb)} />
            ))}
          <KeyValue label={t("lib.folder")} value={<span className="lib-path">{state.dataRoot}</span>} />
          <p className="faint">{t("lib.free", { gb: gb(state.diskFreeBytes) })}</p>
          <button type="button" className="link" disabled title={t("later")}>
            {t("lib.restore")}
          </button>
        </section>
      </div>
    </div>
  );
}

interface AnalysisCardProps {
  analysis: AnalysisStatus | null;
  rebuilding: boolean;
  step: RebuildStep;
  live: boolean;
  rebuildYes: RefObject<HTMLButtonElement | null>;
  onCheck: () => void;
  onAsk: () => void;
  onCancel: () => void;
  onRebuild: () => void;
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

function AnalysisCard({
  analysis,
  rebuilding,
  step,
  live,
  rebuildYes,
  onCheck,
  onAsk,
  onCancel,
  onRebuild,
}: AnalysisCardProps) {
  const { t, num, when } = useI18n();
  const status = analysis?.status;
  const built = status === "verified" || status === "needs_attention";
  const stores = Array.isArray(analysis?.stores) ? analysis.stores.length : 0;

  let pill;
  if (rebuilding) {
    pill = (
      <span className="pill neutral">
        <Loader2 size={12} className="spin" aria-hidden="true" /> {t("lib.rebuilding")}
      </span>
    );
  } else if (status === "verified") {
    pill = <span className="pill good">{t("lib.verified", { count: stores })}</span>;
  } else if (status === "needs_attention") {
    pill = <span className="pill warn">{t("lib.needs_attention")}</span>;
  } else {
    pill = <span className="pill neutral">{t("lib.not_built")}</span>;
  }

  return (
    <section className="card lib-analysis" aria-labelledby="lib-analysis-title">
      <div className="lib-card-head">
        <h2 className="card-title" id="lib-analysis-title">
          {t("lib.analysis")}
        </h2>
        {pill}
      </div>
      {built ? (
        <>
          <p>
            {t("lib.analysis_line", {
              hands: num(count(analysis?.hands_hero)),
              when: when(analysis?.built_at ?? null),
            })}
          </p>
          <div className="lib-tiles">
            <Stat label={t("tile.hero")} value={num(count(analysis?.hands_hero))} hint={t("tile.hero_h")} />
            <Stat label={t("tile.opp")} value={num(count(analysis?.hands_opponents))} hint={t("tile.opp_h")} />
            <Stat label={t("tile.unknown")} value={num(count(analysis?.hands_unknown))} hint={t("tile.unknown_h")} />
          </div>
        </>
      ) : (
        <p className="muted">{t("lib.analysis_empty")}</p>
      )}
      <p className="faint">{t("lib.rebuild_note")}</p>
      {status === "needs_attention" && !rebuilding && <p>{t("lib.needs_attention_d")}</p>}
      {step === "confirm" && <p>{t("lib.rebuild_confirm")}</p>}
      {step === "busy" && <p className="muted">{t("lib.rebuild_busy")}</p>}
      <div className="lib-analysis-actions">
        <button type="button" className="btn" onClick={onCheck}>
          {t("lib.check_now")}
        </button>
        {step === "confirm" ? (
          <>
            <button type="button" className="btn" onClick={onCancel}>
              {t("lib.rebuild_no")}
            </button>
            <button type="button" className="btn primary" ref={rebuildYes} onClick={onRebuild}>
              {t("lib.rebuild_yes")}
            </button>
          </>
        ) : (
          <button type="button" className="btn" disabled={rebuilding || !live} onClick={onAsk}>
            {t("lib.rebuild")}
          </button>
        )}
      </div>
    </section>
  );
}
