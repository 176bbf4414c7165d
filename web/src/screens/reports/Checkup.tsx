// The check-up of every leak: the counts, luck, the leaks to fix with their
// tracks and trends, the good ones, those with too few hands, and where the
// player wins and loses preflop.

import { CircleCheck, Minus, TrendingDown, TrendingUp, TriangleAlert } from "lucide-react";
import {
  dayInstant,
  leakBoundText,
  leakHandsQuery,
  leakUnit,
  leakValueText,
  luckVerdict,
  stackBandOf,
  type Leak,
  type SummaryAnswer,
} from "../../analysis/summary";
import { navigate, routeHref } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { positionLabel, useNumberFormat } from "../../widgets";
import {
  leakDistance,
  leakTrack,
  spotEarnCost,
  type MatrixCell,
  type PairedLeak,
  type SortedLeaks,
  type Spot,
  type Trend,
} from "./reports";

const TREND_ICONS: Record<Trend, typeof Minus> = { same: Minus, better: TrendingUp, worse: TrendingDown };

function statusTone(status: string | undefined): "crit" | "warn" | "good" | "neutral" {
  if (status === "high") return "crit";
  if (status === "low") return "warn";
  if (status === "ok") return "good";
  return "neutral";
}

export interface CheckupProps {
  sorted: SortedLeaks;
  summary: SummaryAnswer;
  /** The first day of the recent window once its summary is there, else null. */
  recentFrom: string | null;
}

export function CheckupCard({ sorted, summary, recentFrom }: CheckupProps) {
  const { t, dateShort } = useI18n();
  const format = useNumberFormat();
  const net = Number(summary.net_bb) || 0;
  const ev = Number(summary.ev_bb) || 0;
  const verdict = luckVerdict(net, ev, Number(summary.hands) || 0);
  const tiles = [
    { key: "rp.ck.count_fix", n: sorted.fix.length, tone: "crit" },
    { key: "rp.ck.count_good", n: sorted.good.length, tone: "good" },
    { key: "rp.ck.count_few", n: sorted.few.length, tone: "neutral" },
  ];
  const luckArgs = { net: format.signed(net), ev: format.signed(ev), gap: format.one(Math.abs(net - ev)) };
  return (
    <section className="card rp-checkup" aria-label={t("rp.ck.title")}>
      <div className="rp-counts">
        {tiles.map((tile) => (
          <div key={tile.key} className={classNames("rp-count", tile.tone)}>
            <span className="rp-count-n num">{tile.n}</span>
            <span className="rp-count-label">{t(tile.key)}</span>
          </div>
        ))}
      </div>
      <div className="rp-luck">
        <h2 className="rp-eyebrow">{t("rp.ck.luck")}</h2>
        <p className={classNames("rp-luck-line", verdict)}>
          {verdict === "even" ? t("rp.ck.luck_even", { ev: luckArgs.ev }) : t(`rp.ck.luck_${verdict}`, luckArgs)}
        </p>
        {recentFrom !== null && (
          <p className="faint">{t("rp.ck.recent_note", { from: dateShort(dayInstant(recentFrom)) })}</p>
        )}
      </div>
    </section>
  );
}

export function LeakTrack({ leak, recent }: { leak: Leak; recent: Leak | null }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const layout = leakTrack(leak, recent);
  const unit = leakUnit(leak);
  return (
    <div
      className="rp-track"
      role="img"
      aria-label={t("rp.leak_track", {
        v: leakValueText(leak, leak.value, format),
        lo: leakBoundText(leak, leak.low, format),
        hi: leakBoundText(leak, leak.high, format) + unit,
      })}
    >
      <span
        className="rp-track-band"
        style={{ left: `${layout.low}%`, width: `${Math.max(0, layout.high - layout.low)}%` }}
      />
      {layout.recent !== null && <span className="rp-track-dot recent" style={{ left: `${layout.recent}%` }} />}
      {layout.value !== null && (
        <span className={classNames("rp-track-dot", statusTone(leak.status))} style={{ left: `${layout.value}%` }} />
      )}
    </div>
  );
}

function TrendTag({ paired }: { paired: PairedLeak }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  if (paired.trend === null || paired.recent === null) return null;
  const Icon = TREND_ICONS[paired.trend];
  return (
    <span className={classNames("rp-trend", paired.trend)} title={t("rp.ck.trend_title")}>
      <Icon size={13} aria-hidden="true" />
      {t(`rp.ck.trend.${paired.trend}`, { v: leakValueText(paired.leak, paired.recent.value, format) })}
    </span>
  );
}

export function FixList({ leaks, withRecent }: { leaks: readonly PairedLeak[]; withRecent: boolean }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (
    <section className="card rp-fix" aria-labelledby="rp-fix-title">
      <h2 id="rp-fix-title" className="card-title">
        {t("rp.ck.fix")}
      </h2>
      <p className="card-sub muted">{t("rp.ck.fix_sub")}</p>
      {leaks.length === 0 ? (
        <p className="muted">{t("rp.ck.fix_none")}</p>
      ) : (
        <>
          <ol className="rp-fix-list">
            {leaks.map((paired, index) => {
              const { leak } = paired;
              const band = stackBandOf(leak);
              const query = leakHandsQuery(leak);
              const distance = leakDistance(leak);
              return (
                <li key={`${leak.key}|${leak.scope ?? ""}`} className="rp-fix-item">
                  <span className="rp-fix-n num">{index + 1}</span>
                  <div className="rp-fix-body">
                    <div className="rp-fix-head">
                      <span className="rp-fix-label">{leak.label ?? leak.key}</span>
                      <span className={classNames("pill small", statusTone(leak.status))}>
                        {t(`rp.leak.${leak.status}`)}
                      </span>
                      <span className="rp-fix-value num">{leakValueText(leak, leak.value, format)}</span>
                    </div>
                    <LeakTrack leak={leak} recent={paired.recent} />
                    <div className="rp-fix-meta muted">
                      <span>
                        {t("rp.ck.gap", {
                          gap: leakBoundText(leak, distance, format),
                          lo: leakBoundText(leak, leak.low, format),
                          hi: leakBoundText(leak, leak.high, format),
                          u: leakUnit(leak),
                        })}
                      </span>
                      {band !== null && <span>{t("an.stack_band", { lo: band[0], hi: band[1] })}</span>}
                      <span>{t("an.n", { n: leak.n ?? 0 })}</span>
                      <TrendTag paired={paired} />
                    </div>
                    {leak.advice && <p className="rp-advice">{leak.advice}</p>}
                    {query !== null && (
                      <a className="link" href={routeHref("hands", query)}>
                        {t("rp.ck.review_hands", { n: leak.review_n ?? leak.n ?? 0 })}
                      </a>
                    )}
                  </div>
                </li>
              );
            })}
          </ol>
          {withRecent && <p className="faint rp-legend">{t("rp.ck.legend")}</p>}
        </>
      )}
    </section>
  );
}

export function GoodList({ leaks }: { leaks: readonly PairedLeak[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (
    <section className="card rp-good" aria-labelledby="rp-good-title">
      <h2 id="rp-good-title" className="card-title">
        {t("rp.ck.good")}
      </h2>
      {leaks.length === 0 ? (
        <p className="muted">{t("rp.ck.good_none")}</p>
      ) : (
        <ul className="rp-good-list">
          {leaks.map((paired) => {
            const { leak } = paired;
            const band = stackBandOf(leak);
            const worse = paired.trend === "worse";
            const Icon = worse ? TriangleAlert : CircleCheck;
            return (
              <li key={`${leak.key}|${leak.scope ?? ""}`} className="rp-good-item">
                <Icon size={15} className={worse ? "rp-icon-warn" : "rp-icon-good"} aria-hidden="true" />
                <div>
                  <div className="rp-good-head">
                    <span className="rp-good-label">{leak.label ?? leak.key}</span>
                    <span className="num">{leakValueText(leak, leak.value, format)}</span>
                  </div>
                  <div className="faint rp-good-band">
                    {leakBoundText(leak, leak.low, format)}–{leakBoundText(leak, leak.high, format)}
                    {band !== null && ` · ${t("an.stack_band", { lo: band[0], hi: band[1] })}`}
                  </div>
                  {worse && <TrendTag paired={paired} />}
                </div>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

export function FewList({ leaks }: { leaks: readonly PairedLeak[] }) {
  const { t } = useI18n();
  if (leaks.length === 0) return null;
  return (
    <details className="card rp-few">
      <summary className="card-title">{t("rp.ck.few", { n: leaks.length })}</summary>
      <ul>
        {leaks.map(({ leak }) => (
          <li key={`${leak.key}|${leak.scope ?? ""}`}>
            <span>{leak.label ?? leak.key}</span>{" "}
            <span className="faint">{t("rp.ck.few_n", { n: leak.n ?? 0, min: leak.min_n ?? 0 })}</span>
          </li>
        ))}
      </ul>
    </details>
  );
}

function SpotItem({ spot }: { spot: Spot }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const { cell } = spot;
  const open = () => navigate("hands", { pos: cell.pos, sit: cell.sit });
  return (
    <li>
      <button type="button" className="rp-spot" onClick={open}>
        <span className="rp-spot-name">
          {positionLabel(cell.pos)} · {t(`rp.sit.${cell.sit}`)}
        </span>
        <span className={classNames("rp-spot-ev num", spot.ev100 >= 0 ? "pos" : "neg")}>
          {format.signed(cell.ev_bb, 0)} bb
        </span>
        <span className="faint rp-spot-sub">
          {t("rp.ck.per100", { v: format.signed(spot.ev100) })} · {t("an.n", { n: cell.n })}
        </span>
      </button>
    </li>
  );
}

export function SpotsCard({ matrix }: { matrix: readonly MatrixCell[] | undefined }) {
  const { t } = useI18n();
  const { earn, cost } = spotEarnCost(matrix);
  if (earn.length === 0 && cost.length === 0) return null;
  const column = (title: string, spots: Spot[], note?: string) => (
    <div className="rp-spot-col">
      <h3 className="rp-eyebrow">{title}</h3>
      {note !== undefined && <p className="faint rp-spot-note">{note}</p>}
      {spots.length === 0 ? (
        <p className="muted">{t("rp.ck.spots_none")}</p>
      ) : (
        <ul className="rp-spot-list">
          {spots.map((spot) => (
            <SpotItem key={`${spot.cell.pos}|${spot.cell.sit}`} spot={spot} />
          ))}
        </ul>
      )}
    </div>
  );
  return (
    <section className="card rp-spots" aria-labelledby="rp-spots-title">
      <h2 id="rp-spots-title" className="card-title">
        {t("rp.ck.spots")}
      </h2>
      <p className="card-sub muted">{t("rp.ck.spots_sub")}</p>
      <div className="rp-spot-cols">
        {column(t("rp.ck.earn"), earn)}
        {column(t("rp.ck.cost"), cost, t("rp.ck.cost_note"))}
      </div>
    </section>
  );
}
