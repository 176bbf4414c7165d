// The money card: profit and ROI in dollars, buy-ins and winnings, and the
// entries in other currencies.

import type { MoneyFigures } from "../../analysis/summary";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { MINUS, signClass, useNumberFormat } from "../../widgets";
import { otherCurrencies } from "./overview";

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
