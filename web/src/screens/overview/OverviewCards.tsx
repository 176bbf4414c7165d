// The overview's cards: today's focus, the form of the last 30 days, money
// and the top leaks.

import { ArrowRight, CircleCheck, Minus, TrendingDown, TrendingUp } from "lucide-react";
import {
  dayInstant,
  fixableLeaks,
  leakBoundText,
  leakHandsQuery,
  leakUnit,
  leakValueText,
  luckVerdict,
  stackBandOf,
  type Leak,
  type MoneyFigures,
  type SummaryAnswer,
} from "../../analysis/summary";
import { navigate, routeHref } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { MINUS, SignedNumber, signClass, topLeak, useNumberFormat } from "../../widgets";
import { OVERVIEW_TOP_LEAKS, formComparison, otherCurrencies, type FormRow, type FormTrend } from "./overview";

/** The hands list of the biggest lost pots, offered when no leak stands out. */
export const BIGGEST_LOSSES_QUERY = { result: "lost", pot_min: "30", sort: "net", dir: "asc" } as const;

function statusTone(status: string | undefined): "crit" | "warn" | "good" {
  return status === "high" ? "crit" : status === "low" ? "warn" : "good";
}

/** The leak's value, target and sample as one line. */
function useLeakLine() {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (leak: Leak) => {
    const parts = [
      t("ov.focus_line", {
        v: leakValueText(leak, leak.value, format),
        lo: leakBoundText(leak, leak.low, format),
        hi: leakBoundText(leak, leak.high, format),
        u: leakUnit(leak),
      }),
    ];
    const band = stackBandOf(leak);
    if (band !== null) parts.push(t("ov.focus_stack", { band: t("an.stack_band", { lo: band[0], hi: band[1] }) }));
    return parts.join(" ");
  };
}

export function LeakFocusCard({ leaks }: { leaks: readonly Leak[] | undefined }) {
  const { t } = useI18n();
  const leakLine = useLeakLine();
  const leak = topLeak(leaks ?? []);
  const checkup = (
    <a className="link" href={routeHref("reports")}>
      {t("ov.full_checkup")}
    </a>
  );
  if (leak === null) {
    return (
      <section className="card lead-card good ov-focus" aria-labelledby="ov-focus-label">
        <div id="ov-focus-label" className="ov-eyebrow">
          {t("ov.focus")}
        </div>
        <h2 className="ov-focus-title">
          <CircleCheck size={18} aria-hidden="true" />
          {t("ov.focus_none_title")}
        </h2>
        <p className="ov-focus-text">{t("ov.focus_none")}</p>
        <div className="ov-focus-actions">
          <button type="button" className="btn primary" onClick={() => navigate("hands", BIGGEST_LOSSES_QUERY)}>
            {t("ov.focus_none_cta")}
          </button>
          {checkup}
        </div>
      </section>
    );
  }
  const tone = statusTone(leak.status);
  const query = leakHandsQuery(leak);
  const others = fixableLeaks(leaks).length - 1;
  return (
    <section className={classNames("card lead-card ov-focus", tone)} aria-labelledby="ov-focus-label">
      <div id="ov-focus-label" className="ov-eyebrow">
        {t("ov.focus")}
      </div>
      <h2 className="ov-focus-title">
        <span>{leak.label ?? leak.key}</span>
        <span className={classNames("pill", tone)}>{t(`ov.leak.${leak.status}`)}</span>
      </h2>
      <p className="ov-focus-text">
        {leakLine(leak)} <span className="faint">{t("ov.focus_n", { n: leak.n ?? 0 })}</span>
      </p>
      {leak.advice && <p className="ov-focus-advice">{leak.advice}</p>}
      <div className="ov-focus-actions">
        {query !== null && (
          <button type="button" className="btn primary" onClick={() => navigate("hands", query)}>
            {t("ov.focus_review", { n: leak.review_n ?? leak.n ?? 0 })}
          </button>
        )}
        {checkup}
        {others > 0 && <span className="muted">{t("ov.focus_more", { n: others })}</span>}
      </div>
    </section>
  );
}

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
function signedMoney(money: (v: number, currency?: string) => string, v: number, currency?: string): string {
  return (v > 0 ? "+" : v < 0 ? MINUS : "") + money(Math.abs(v), currency);
}

export function MoneyCard({ money }: { money: MoneyFigures | undefined }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const entries = Number(money?.entries) || 0;
  const tournaments = Number(money?.tournaments) || 0;
  const usd = money?.usd ?? {};
  const profit = typeof usd.profit === "number" ? usd.profit : 0;
  const roi = typeof usd.roi === "number" && Number.isFinite(usd.roi) ? usd.roi : null;
  const others = otherCurrencies(money);
  return (
    <section className="card ov-money" aria-labelledby="ov-money-title">
      <h2 id="ov-money-title" className="card-title">
        {t("ov.money")}
      </h2>
      {entries === 0 ? (
        <p className="muted">{t("ov.money_none")}</p>
      ) : (
        <>
          <div className="ov-money-head">
            <span className={classNames("ov-money-figure num", profit >= 0 ? "pos" : "neg")}>
              {signedMoney(format.money, profit)}
            </span>
            {roi !== null && (
              <span className={classNames("pill", roi >= 0 ? "good" : "crit")}>
                {t("ov.roi", { v: format.signed(roi) })}
              </span>
            )}
          </div>
          <p className="muted">
            {t("ov.money_sub", { entries, cost: format.money(usd.cost ?? 0), won: format.money(usd.won ?? 0) })}
          </p>
          {tournaments > entries && <p className="faint">{t("ov.money_coverage", { entries, tournaments })}</p>}
          {others.length > 0 && (
            <div className="ov-money-other">
              <h3 className="ov-eyebrow">{t("ov.money_other")}</h3>
              <ul>
                {others.map((line) => (
                  <li key={line.code}>
                    <span>
                      {line.code} · {line.entries}
                    </span>
                    <span className={classNames("num", signClass(line.profit))}>
                      {format.signed(line.profit, 0)} {line.code}
                      {line.roi !== null && ` · ${format.one(line.roi)}%`}
                    </span>
                  </li>
                ))}
              </ul>
            </div>
          )}
        </>
      )}
    </section>
  );
}

export function LeaksCard({ leaks }: { leaks: readonly Leak[] | undefined }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const shown = fixableLeaks(leaks).slice(0, OVERVIEW_TOP_LEAKS);
  return (
    <section className="card ov-leaks" aria-labelledby="ov-leaks-title">
      <h2 id="ov-leaks-title" className="card-title">
        {t("ov.leaks")}
      </h2>
      <p className="card-sub muted">{t("ov.leaks_sub")}</p>
      {shown.length === 0 ? (
        <p className="muted">{t("ov.leaks_none")}</p>
      ) : (
        <ul className="ov-leak-list">
          {shown.map((leak) => {
            const band = stackBandOf(leak);
            const query = leakHandsQuery(leak);
            const unit = leakUnit(leak);
            return (
              <li key={`${leak.key}|${leak.scope ?? ""}`} className="ov-leak">
                <div className="ov-leak-head">
                  <span className="ov-leak-label">{leak.label ?? leak.key}</span>
                  <span className={classNames("pill small", statusTone(leak.status))}>
                    {t(`ov.leak.${leak.status}`)}
                  </span>
                  <span className="ov-leak-value num">{leakValueText(leak, leak.value, format)}</span>
                </div>
                <div className="ov-leak-meta muted">
                  {[
                    t("ov.leak_target", {
                      lo: leakBoundText(leak, leak.low, format),
                      hi: leakBoundText(leak, leak.high, format) + unit,
                    }),
                    band !== null ? t("an.stack_band", { lo: band[0], hi: band[1] }) : null,
                    t("an.n", { n: leak.n ?? 0 }),
                  ]
                    .filter((part) => part !== null)
                    .join(" · ")}
                </div>
                {leak.advice && <p className="ov-leak-advice">{leak.advice}</p>}
                {query !== null && (
                  <a className="link ov-leak-link" href={routeHref("hands", query)}>
                    {t("ov.see_hands")}
                    <ArrowRight size={13} aria-hidden="true" />
                  </a>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
