// The data library (routes "library" and "accounts"): the health of the
// collected data and what to do next, the payout gaps, the accounts, the
// analysis with its rebuild, and the disk the data takes.

import { useEffect, useRef, useState } from "react";
import { localDay, usePayoutCoverage } from "../../analysis";
import { KeyValue, PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import type { Go } from "../../navigation";
import { useClock } from "../../widgets/browser";
import { useWorker, useWorkerEvent } from "../../worker";
import { DataHealthCard } from "./DataHealthCard";
import { LibraryAccountCard } from "./LibraryAccountCard";
import { PayoutGapsCard } from "./PayoutGapsCard";
import { formatStorageSize } from "./health";
import { AnalysisCard } from "./AnalysisCard";
import { followTracker, isRebuilding, startTracker, type RebuildStep, type RebuildTracker } from "./rebuild";
import { usePayoutGaps } from "./usePayoutGaps";
import { useRevealFolder } from "../../widgets";
import "./library.css";

/** The usage figures are re-read at most this often while the page stays open (1 minute). */
const CLOCK_MS = 60_000;
const FINISHED_BUILD_EVENTS: readonly string[] = ["analysis_verified", "analysis_unverified"];
const USAGE_PARTS = ["stores", "originals", "analysis", "user", "backups"] as const;

export type StorageUsage = Record<(typeof USAGE_PARTS)[number], number>;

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
  const [finishedSeq, setFinishedSeq] = useState<number | null>(null);
  useWorkerEvent((event) => {
    if (!FINISHED_BUILD_EVENTS.includes(event.event_code)) return;
    setFinishedSeq(event.seq);
    setTracker(null);
  });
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
