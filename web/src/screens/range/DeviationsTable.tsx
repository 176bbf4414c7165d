// A table of decisions that left the chart: the hand class, the verdict, how
// often and what it won or lost; each row opens those hands. A table across
// charts leads with the spot, one chart's table names both actions.

import { useI18n } from "../../i18n";
import { routeHref, type QueryValues } from "../../navigation";
import { SignedNumber, TableHead, rowClick, useNumberFormat } from "../../widgets";
import { VerdictBadge } from "./VerdictBadge";
import type { ChartDeviation } from "./range";

type Deviation = Omit<ChartDeviation, "ev_bb" | "label"> & { label?: string };

export interface DeviationsTableProps<D extends Deviation> {
  deviations: readonly D[];
  /** The spot of each row (situation and depth), in a first column. */
  spotOf?: (d: D) => string;
  /** The names of the actions, for the chart's and the hero's action in their own columns. */
  actLabels?: Readonly<Record<string, string>>;
  verdictLabel: (d: D) => string;
  /** The hands screen's query for the hands of a row. */
  handsQuery: (d: D) => QueryValues;
  rowKey: (d: D, index: number) => string;
}

export function DeviationsTable<D extends Deviation>({
  deviations,
  spotOf,
  actLabels,
  verdictLabel,
  handsQuery,
  rowKey,
}: DeviationsTableProps<D>) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const act = (letter: string) => actLabels?.[letter] ?? letter;
  return (
    <table className="dtable">
      <TableHead
        columns={[
          ...(spotOf !== undefined ? [{ label: t("rg.col.situation") }] : []),
          { label: t("rg.col.class") },
          ...(actLabels !== undefined ? [{ label: t("rg.col.chart") }, { label: t("rg.col.hero") }] : []),
          { label: t("rg.col.verdict") },
          { label: t("rg.col.times"), num: true },
          { label: t("rp.col.net"), num: true },
        ]}
      />
      <tbody>
        {deviations.map((d, i) => (
          <tr key={rowKey(d, i)} {...rowClick(routeHref("hands", handsQuery(d)))}>
            {spotOf !== undefined && <td>{spotOf(d)}</td>}
            <td>
              <strong>{d.cls}</strong>
            </td>
            {actLabels !== undefined && (
              <>
                <td title={d.label}>{act(d.chart_act)}</td>
                <td>{act(d.hero_act)}</td>
              </>
            )}
            <td>
              <VerdictBadge v={d.verdict} label={verdictLabel(d)} />
            </td>
            <td className="num">{fmt.int(d.n)}</td>
            <td className="num">
              <SignedNumber v={d.net_bb} />
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
