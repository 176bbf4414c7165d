// The check-up card: how many leaks to fix, good and with too few hands, and
// how the luck ran.

import { dayInstant, luckVerdict, type SummaryAnswer } from "../../analysis/summary";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import type { SortedLeaks } from "./reports";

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
