// The list of ICM spots: costliest first, by verdict filter and stage, a
// page at a time; a row opens its hand.

import { useState } from "react";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { MINUS, MISSING, RowLink, rowClick, useNumberFormat } from "../../widgets";
import {
  EquityText,
  HandVsRange,
  IcmBar,
  IcmBarLegend,
  PlayersLeft,
  StageChip,
  VerdictPill,
  formatUsd,
  type IcmSpot,
  type IcmStage,
} from "../../widgets/icm";
import {
  ICM_FILTERS,
  ICM_LIST_CAP,
  ICM_PAGE_SIZE,
  filterCounts,
  firstFilter,
  matchesFilter,
  orderSpots,
  spotsComplete,
  spotsOfStage,
  type IcmAnswer,
  type IcmFilter,
} from "./icmAnswer";
import { playedText } from "./playedText";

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

export function SpotList({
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
