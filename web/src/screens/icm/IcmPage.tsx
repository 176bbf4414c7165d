// The ICM screen: the hero's heads-up push/fold decisions at the bubble, in
// the money and at the final table, judged against the opponent's range.

import "./icm.css";
import { Database, RefreshCw, Scale } from "lucide-react";
import { useState, type ReactNode } from "react";
import { FilterMenu, analysisGate, useAnalysis, useScopeLabel } from "../../analysis";
import { go, itemHref, navigateToItem } from "../../navigation";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { MINUS, MISSING, RowLink, rowClick, useNumberFormat, workerTimeText } from "../../widgets";
import {
  EquityText,
  HandVsRange,
  ICM_STAGES,
  IcmAdvice,
  IcmBar,
  IcmBarLegend,
  PlayersLeft,
  StageChip,
  VerdictPill,
  equityBar,
  formatUsd,
  type IcmSpot,
  type IcmStage,
} from "../../widgets/icm";
import { useWorker } from "../../worker";
import {
  ICM_FILTERS,
  ICM_LIST_CAP,
  ICM_PAGE_SIZE,
  NOT_FOUND_CODES,
  filterCounts,
  firstFilter,
  icmLeadNumbers,
  matchesFilter,
  normalizeIcmAnswer,
  orderSpots,
  payoutCoverage,
  spotsComplete,
  spotsOfStage,
  topIcmSpot,
  type IcmAnswer,
  type IcmFilter,
  type LeadNumbers,
} from "./icmAnswer";

/** Asks the worker to fetch missing results and payouts, then opens the collection screen. */
export function ResultsButton({ primary = false }: { primary?: boolean }) {
  const { t } = useI18n();
  const { call } = useWorker();
  const [busy, setBusy] = useState(false);
  const onClick = async () => {
    if (busy) return;
    setBusy(true);
    try {
      const result = await call("collect.results", {});
      if (result) go("collect");
    } finally {
      setBusy(false);
    }
  };
  return (
    <button type="button" className={classNames("btn", primary && "primary")} aria-busy={busy} onClick={onClick}>
      <RefreshCw size={14} className={busy ? "spin" : undefined} aria-hidden="true" />
      {t("icm.cov_action")}
    </button>
  );
}

function EmptyBox({ title, body, children }: { title: string; body: string; children?: ReactNode }) {
  return (
    <div className="card">
      <div className="empty">
        <Scale size={28} aria-hidden="true" />
        <h2 className="empty-title">{title}</h2>
        <p>{body}</p>
        {children}
      </div>
    </div>
  );
}

function UnavailableBox() {
  const { t } = useI18n();
  return (
    <EmptyBox title={t("icm.unavailable_title")} body={t("icm.unavailable_body")}>
      <button type="button" className="btn" onClick={() => go("library")}>
        <Database size={14} aria-hidden="true" />
        {t("an.open_library")}
      </button>
    </EmptyBox>
  );
}

function playedText(i18n: ReturnType<typeof useI18n>, spot: IcmSpot): string {
  return spot.played_at === "" ? MISSING : i18n.dateTime(workerTimeText(spot.played_at));
}

function TopSpot({ spot }: { spot: IcmSpot }) {
  const i18n = useI18n();
  const { t, locale } = i18n;
  const { int, one } = useNumberFormat();
  const bar = equityBar(spot);
  return (
    <div className="icm-top" aria-labelledby="icm-top-title">
      <div className="icm-top-head">
        <h3 id="icm-top-title" className="icm-eyebrow">
          {t("icm.top")}
        </h3>
        <VerdictPill spot={spot} />
      </div>
      <div className="icm-top-hand">
        <HandVsRange spot={spot} />
      </div>
      <div className="icm-top-facts">
        <StageChip spot={spot} />
        {spot.stage !== null && <span>{t(`icm.stage.${spot.stage}`)}</span>}
        <PlayersLeft spot={spot} />
        {spot.action !== null && <span>{t(`icm.action.${spot.action}`)}</span>}
        {spot.eff_stack_bb !== null && <span className="muted">{t("icm.eff_bb", { v: one(spot.eff_stack_bb) })}</span>}
      </div>
      <IcmBar spot={spot} size="lg" />
      <p className="icm-top-need">
        {t("icm.top_need", { icm: int(bar.icm), chip: int(bar.chip), eq: int(bar.equity) })}
        {spot.ev_loss_usd > 0 && (
          <>
            {" · "}
            <span className="icm-loss">{t("icm.top_loss", { usd: formatUsd(locale, spot.ev_loss_usd) })}</span>
          </>
        )}
      </p>
      <IcmAdvice spot={spot} />
      <div className="icm-top-foot">
        <button type="button" className="btn primary" onClick={() => navigateToItem("hands", spot.hand_id)}>
          {t("icm.review")}
        </button>
        <span className="faint">
          {[playedText(i18n, spot), spot.tournament].filter((part) => part !== "").join(" · ")}
        </span>
      </div>
    </div>
  );
}

function IcmLead({ d, lead }: { d: IcmAnswer; lead: LeadNumbers }) {
  const { t, locale } = useI18n();
  const top = topIcmSpot(d.spots);
  const lowCoverage = payoutCoverage(d.coverage) === "low";
  const split = [
    lead.chip > 0 ? t("icm.split.chip", { n: lead.chip }) : null,
    lead.icmOnly > 0 ? t("icm.split.icm", { n: lead.icmOnly }) : null,
    lead.tooTight > 0 ? t("icm.split.tight", { n: lead.tooTight }) : null,
    lead.close > 0 ? t("icm.lead_marginal", { n: lead.close }) : null,
  ].filter((part): part is string => part !== null);
  const mistakes = lead.mistakes > 0;
  return (
    <section
      className={classNames("card lead-card icm-lead", mistakes ? "bad" : "good")}
      aria-labelledby="icm-lead-label"
    >
      <div className="icm-lead-main">
        <div id="icm-lead-label" className="icm-eyebrow">
          {t("icm.lead_label")}
        </div>
        <p className="icm-lead-text">
          {t("icm.lead_spots", { n: lead.spots })}
          {mistakes ? (
            <>
              {"; "}
              <strong>{t("icm.lead_mistakes", { m: lead.mistakes, usd: formatUsd(locale, lead.lostUsd) })}</strong>
            </>
          ) : (
            "."
          )}
        </p>
        {!mistakes && <p className="icm-lead-clean">{t("icm.lead_clean")}</p>}
        {split.length > 0 && <p className="muted">{split.join(" · ")}</p>}
        {lowCoverage && (
          <div className="icm-cov-low">
            <p>{t("icm.cov_low", { n: d.coverage.tournaments_with_payouts, total: d.coverage.tournaments_total })}</p>
            <ResultsButton />
            <p className="faint">{t("icm.cov_after")}</p>
          </div>
        )}
      </div>
      {top !== null && <TopSpot spot={top} />}
    </section>
  );
}

function StageTiles({
  lead,
  stage,
  onStage,
}: {
  lead: LeadNumbers;
  stage: IcmStage | null;
  onStage: (stage: IcmStage | null) => void;
}) {
  const { t, locale } = useI18n();
  return (
    <section className="icm-stages" aria-labelledby="icm-stages-title">
      <h2 id="icm-stages-title" className="sr-only">
        {t("icm.stages")}
      </h2>
      {ICM_STAGES.map((s) => {
        const figures = lead.byStage[s];
        const none = figures.spots === 0;
        return (
          <button
            key={s}
            type="button"
            className={classNames("card icm-tile", s)}
            aria-pressed={stage === s}
            disabled={none}
            onClick={() => onStage(stage === s ? null : s)}
          >
            <span className="icm-tile-name">{t(`icm.stage.${s}`)}</span>
            {none ? (
              <span className="faint">{t("icm.tile_none")}</span>
            ) : (
              <>
                <span className="icm-tile-spots">{t("icm.tile_spots", { count: figures.spots })}</span>
                <span className={classNames("icm-tile-mistakes", figures.mistakes > 0 && "crit")}>
                  {t("icm.tile_mistakes", { n: figures.mistakes })}
                </span>
                {figures.ev_loss_usd > 0 && (
                  <span className="icm-tile-lost">
                    {t("icm.tile_lost", { usd: formatUsd(locale, figures.ev_loss_usd) })}
                  </span>
                )}
              </>
            )}
          </button>
        );
      })}
    </section>
  );
}

function SpotRow({ spot }: { spot: IcmSpot }) {
  const i18n = useI18n();
  const { t, locale } = i18n;
  const { one } = useNumberFormat();
  const href = itemHref("hands", spot.hand_id);
  const when = playedText(i18n, spot);
  return (
    <tr {...rowClick(href)}>
      <td>
        <RowLink href={href} label={t("icm.open", { when, tournament: spot.tournament })}>
          {when}
        </RowLink>
        <div className="faint icm-tournament" title={spot.tournament}>
          {spot.tournament}
        </div>
      </td>
      <td>
        <div className="icm-cell-stage">
          <StageChip spot={spot} />
          <PlayersLeft spot={spot} />
        </div>
      </td>
      <td>{spot.action === null ? MISSING : t(`icm.action.${spot.action}`)}</td>
      <td>
        <HandVsRange spot={spot} />
      </td>
      <td className="num">
        {spot.hero_stack_bb === null ? MISSING : t("icm.stack_bb", { v: one(spot.hero_stack_bb) })}
      </td>
      <td className="icm-cell-eq">
        <IcmBar spot={spot} />
        <EquityText spot={spot} />
      </td>
      <td className="num">
        {spot.ev_loss_usd > 0 ? (
          <span className="icm-loss">
            {MINUS}
            {formatUsd(locale, spot.ev_loss_usd)}
          </span>
        ) : (
          MISSING
        )}
      </td>
      <td>
        <div className="icm-cell-verdict">
          <VerdictPill spot={spot} />
          {spot.verdict !== "good" && spot.best_action !== null && (
            <span className="faint">{t(`icm.best.${spot.best_action}`)}</span>
          )}
        </div>
      </td>
    </tr>
  );
}

const COLUMNS = ["when", "stage", "action", "cards", "stack", "equity", "loss", "verdict"] as const;

function SpotList({
  d,
  stage,
  onStage,
}: {
  d: IcmAnswer;
  stage: IcmStage | null;
  onStage: (s: IcmStage | null) => void;
}) {
  const { t } = useI18n();
  const ordered = orderSpots(d.spots);
  const [chosen, setChosen] = useState<IcmFilter | null>(null);
  const [shown, setShown] = useState(ICM_PAGE_SIZE);
  const filter = chosen ?? firstFilter(d.spots);
  const ofStage = spotsOfStage(ordered, stage);
  const counts = filterCounts(ofStage);
  const matching = ofStage.filter((spot) => matchesFilter(spot, filter));
  const visible = matching.slice(0, shown);
  const rest = matching.length - visible.length;
  return (
    <section className="card icm-list" aria-labelledby="icm-list-title">
      <div className="icm-list-head">
        <div>
          <h2 id="icm-list-title" className="card-title">
            {t("icm.list")}
          </h2>
          <p className="muted icm-list-sub">{t("icm.list_sub")}</p>
        </div>
        <IcmBarLegend />
      </div>
      <div className="icm-filters" role="group" aria-label={t("icm.list")}>
        {ICM_FILTERS.map((f) => (
          <button
            key={f}
            type="button"
            className="chip"
            aria-pressed={filter === f}
            onClick={() => {
              setChosen(f);
              setShown(ICM_PAGE_SIZE);
            }}
          >
            {t(`icm.filter.${f}`)} <span className="icm-filter-n">{counts[f]}</span>
          </button>
        ))}
        {stage !== null && (
          <button type="button" className="chip icm-stage-filter" aria-pressed="true" onClick={() => onStage(null)}>
            {t(`icm.stage.${stage}`)} ✕<span className="sr-only">{t("icm.stage_clear")}</span>
          </button>
        )}
      </div>
      {visible.length === 0 ? (
        <p className="muted icm-no-match">{t("icm.no_match")}</p>
      ) : (
        <div className="icm-table-wrap">
          <table className="dtable icm-table">
            <thead>
              <tr>
                {COLUMNS.map((c) => (
                  <th key={c} scope="col">
                    {t(`icm.col.${c}`)}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {visible.map((spot) => (
                <SpotRow key={spot.hand_id} spot={spot} />
              ))}
            </tbody>
          </table>
        </div>
      )}
      <div className="icm-list-foot">
        {rest > 0 && (
          <button type="button" className="btn" onClick={() => setShown((n) => n + ICM_PAGE_SIZE)}>
            {t("icm.more", { n: Math.min(ICM_PAGE_SIZE, rest) })}
          </button>
        )}
        {!spotsComplete(d) && <p className="muted">{t("icm.capped", { n: ICM_LIST_CAP })}</p>}
        {d.coverage.spots_skipped_multiway > 0 && (
          <p className="muted">{t("icm.cov_skipped", { n: d.coverage.spots_skipped_multiway })}</p>
        )}
        <p className="faint icm-method">{t("icm.method")}</p>
      </div>
    </section>
  );
}

function IcmContent({ d }: { d: IcmAnswer }) {
  const { t } = useI18n();
  const [stage, setStage] = useState<IcmStage | null>(null);
  const coverage = payoutCoverage(d.coverage);
  if (coverage === "no_tournaments") return <p className="card muted">{t("icm.no_tournaments")}</p>;
  if (coverage === "no_payouts") {
    return (
      <EmptyBox title={t("icm.no_payouts_title")} body={t("icm.no_payouts_body")}>
        <ResultsButton primary />
      </EmptyBox>
    );
  }
  if (d.spots.length === 0 && d.summary.spots === 0) {
    return (
      <EmptyBox
        title={t("icm.no_spots_title")}
        body={t("icm.no_spots_body", { t: d.coverage.tournaments_with_payouts, itm: d.coverage.entries_itm })}
      >
        {coverage === "low" && <ResultsButton />}
      </EmptyBox>
    );
  }
  const lead = icmLeadNumbers(d);
  return (
    <div className="icm-content">
      <IcmLead d={d} lead={lead} />
      <StageTiles lead={lead} stage={stage} onStage={setStage} />
      <SpotList d={d} stage={stage} onStage={setStage} />
    </div>
  );
}

export function IcmPage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const answer = useAnalysis<unknown>("icm");
  const header = <PageHeader title={t("icm.title")} subtitle={t("icm.subtitle", { scope })} actions={<FilterMenu />} />;
  let body;
  if (answer.error !== null && answer.unanalysed === null && NOT_FOUND_CODES.has(answer.error)) {
    body = <UnavailableBox />;
  } else {
    const gate = analysisGate([answer]);
    if (gate !== null) body = gate;
    else {
      const d = normalizeIcmAnswer(answer.data);
      body = d === null ? <UnavailableBox /> : <IcmContent d={d} />;
    }
  }
  const busy = answer.loading && answer.data !== null;
  return (
    <div className={classNames("an-page icm-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      {body}
    </div>
  );
}
