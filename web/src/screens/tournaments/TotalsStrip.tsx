// The strip of totals over every entry: cost, winnings, profit, ROI, cashes
// and the result in big blinds.

import { useI18n } from "../../i18n";
import { MISSING, StatStrip, signClass, useNumberFormat } from "../../widgets";
import { signedMoney, signedPct } from "./tournamentTexts";
import { tournamentTotals, type TournamentEntry } from "./tournaments";

export function TotalsStrip({ entries }: { entries: readonly TournamentEntry[] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const totals = tournamentTotals(entries);
  const anyPaid = totals.paid > 0;
  return (
    <StatStrip
      items={[
        { label: t("tn.entries"), value: fmt.int(entries.length), sub: t("tn.with_money", { n: totals.paid }) },
        { label: t("tn.cost"), value: anyPaid ? fmt.cents(totals.cost) : MISSING },
        { label: t("tn.won"), value: anyPaid ? fmt.cents(totals.won) : MISSING },
        {
          label: t("tn.profit"),
          value: anyPaid ? signedMoney(fmt, totals.profit) : MISSING,
          tone: anyPaid ? signClass(totals.profit) : undefined,
        },
        { label: t("tn.roi"), value: signedPct(fmt, totals.roi), tone: signClass(totals.roi) },
        {
          label: t("tn.itm"),
          value: fmt.int(totals.itm),
          sub: anyPaid ? t("tn.itm_rate", { v: fmt.one((100 * totals.itm) / totals.paid) }) : undefined,
        },
        { label: t("tn.net_bb"), value: fmt.signed(totals.net), tone: signClass(totals.net) },
      ]}
    />
  );
}
