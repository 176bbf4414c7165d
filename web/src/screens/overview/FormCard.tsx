// The form card: the last 30 days against all the hands, a row per figure
// with its trend, and how the luck ran.

import { Minus, TrendingDown, TrendingUp } from "lucide-react";
import { dayInstant, luckVerdict, type SummaryAnswer } from "../../analysis/summary";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { SignedNumber, useNumberFormat } from "../../widgets";
import { formComparison, type FormRow, type FormTrend } from "./overview";

const TREND_ICONS: Record<FormTrend, typeof Minus> = { same: Minus, better: TrendingUp, worse: TrendingDown };

function FormTableRow({ label, row }: { label: string; row: FormRow }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const Icon = TREND_ICONS[row.trend];
  return (
    <tr>
      <th scope="row">{label}</th>
      <td className="num">
        <span className={row.recent >= 0 ? "pos" : "neg"}>{format.signed(row.recent)}</span>
      </td>
      <td className="num">
        <SignedNumber v={row.all} />
      </td>
      <td className={classNames("ov-trend", row.trend)}>
        <Icon size={14} aria-hidden="true" />
        <span>
          {t(`ov.form_trend.${row.trend}`)}
          {row.trend !== "same" && ` (${format.signed(row.diff)})`}
        </span>
      </td>
    </tr>
  );
}

export interface FormCardProps {
  all: SummaryAnswer;
  /** The recent summary once it has arrived. */
  recent: SummaryAnswer | null;
  /** The recent window's first day (null with a date filter or before `meta`). */
  from: string | null;
  dated: boolean;
}

export function FormCard({ all, recent, from, dated }: FormCardProps) {
  const { t, dateShort } = useI18n();
  const format = useNumberFormat();
  const comparison = dated ? null : formComparison(all, recent);
  const net = Number(all.net_bb) || 0;
  const ev = Number(all.ev_bb) || 0;
  const verdict = luckVerdict(net, ev, Number(all.hands) || 0);
  let sub: string | null = null;
  if (dated) sub = t("ov.form_dated_sub");
  else if (recent !== null && from !== null)
    sub = t("ov.form_sub", { from: dateShort(dayInstant(from)), hands: t("an.n_hands", { count: recent.hands ?? 0 }) });

  return (
    <section className="card ov-form" aria-labelledby="ov-form-title">
      <h2 id="ov-form-title" className="card-title">
        {t(dated ? "ov.form_dated" : "ov.form")}
      </h2>
      {sub !== null && <p className="card-sub muted">{sub}</p>}
      {!dated && recent !== null && comparison === null && <p className="muted">{t("ov.form_none")}</p>}
      {comparison !== null && (
        <>
          <table className="table ov-form-table">
            <thead>
              <tr>
                <th scope="col">{t("ov.form_col.metric")}</th>
                <th scope="col">{t("ov.form_col.recent")}</th>
                <th scope="col">{t("ov.form_col.all")}</th>
                <th scope="col">{t("ov.form_col.trend")}</th>
              </tr>
            </thead>
            <tbody>
              <FormTableRow label={t("ov.form_ev")} row={comparison.ev} />
              <FormTableRow label={t("ov.form_won")} row={comparison.won} />
            </tbody>
          </table>
          <p className="faint ov-noise">{t("ov.form_noise", { v: format.one(comparison.noise) })}</p>
        </>
      )}
      <p className={classNames("ov-luck", verdict)}>
        {t(`ov.luck_${verdict}`, {
          net: format.signed(net),
          ev: format.signed(ev),
          gap: format.one(Math.abs(net - ev)),
        })}
      </p>
    </section>
  );
}

/** A money amount with "+" or "−" before the currency format. */
