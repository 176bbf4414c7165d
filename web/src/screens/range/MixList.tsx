// The hero's action mix in a hand class (or in all of them): how often, each
// action's share, the all-ins, and the result.

import { useI18n } from "../../i18n";
import { SignedNumber, useNumberFormat } from "../../widgets";
import { Swatch } from "./Swatch";
import { ACTION_COLOURS, sharePct } from "./cellInk";
import type { RangeCell } from "./range";

/** The mix's actions: the cell's field and the action's name. */
export const MIX_KEYS = [
  ["r", "raise"],
  ["c", "call"],
  ["x", "check"],
  ["f", "fold"],
] as const;

export function totalsOf(cells: readonly RangeCell[]): RangeCell {
  const total: RangeCell = { cls: "", n: 0, r: 0, c: 0, x: 0, f: 0, allin: 0, net_bb: 0, ev_bb: 0 };
  for (const c of cells) {
    total.n += c.n;
    total.r += c.r;
    total.c += c.c;
    total.x += c.x;
    total.f += c.f;
    total.allin += c.allin;
    total.net_bb += c.net_bb;
    total.ev_bb += c.ev_bb;
  }
  return total;
}

export function MixList({ cell }: { cell: RangeCell }) {
  const { t } = useI18n();
  const { one, int } = useNumberFormat();
  return (
    <ul className="rg-mix">
      <li>
        {t("rg.times")} <strong className="num">{int(cell.n)}</strong>
      </li>
      {MIX_KEYS.filter(([k]) => cell[k] > 0).map(([k, action]) => (
        <li key={k}>
          <Swatch colour={ACTION_COLOURS[action]} /> {t(`rp.act.${action}`)}{" "}
          <span className="num">{one(sharePct(cell[k], cell.n))}%</span>
        </li>
      ))}
      {cell.allin > 0 && (
        <li className="faint">
          {t("rg.allin_of", { n: cell.allin })} <span className="num">{one(sharePct(cell.allin, cell.n))}%</span>
        </li>
      )}
      <li>
        {t("rp.col.net")} <SignedNumber v={cell.net_bb} suffix=" bb" />
      </li>
      <li>
        {t("an.ev")} <SignedNumber v={cell.ev_bb} suffix=" bb" />
      </li>
    </ul>
  );
}
