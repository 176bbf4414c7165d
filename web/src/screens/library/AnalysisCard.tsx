// The library's analysis card: what the analysis holds, whether it is
// verified, and its check and rebuild.

import { Loader2 } from "lucide-react";
import type { RefObject } from "react";
import { Stat } from "../../design";
import { useI18n } from "../../i18n";
import type { AnalysisStatus } from "../../worker";
import type { RebuildStep } from "./rebuild";

export interface AnalysisCardProps {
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

export function AnalysisCard({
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
