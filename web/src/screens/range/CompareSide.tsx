// The side panel of the chart comparison: for the cell under the pointer,
// what the chart says and what the hero did there; otherwise how often the
// hero kept to the chart, verdict by verdict.

import { useI18n } from "../../i18n";
import { MISSING, SignedNumber, useNumberFormat } from "../../widgets";
import { Swatch } from "./Swatch";
import { VerdictBadge } from "./VerdictBadge";
import { sharePct } from "./cellInk";
import { VERDICT_KINDS } from "./range";
import type { ChartComparison } from "./rangeAnswers";

interface CompareSideProps {
  cmp: ChartComparison;
  /** The hand class under the pointer, if any. */
  active: string | null;
  /** The actions of the hero's grid legend. */
  heroLegend: ReadonlyArray<{ letter: string; colour: string }>;
}

function CellDetail({
  cmp,
  cls,
  acts,
  heroLegend,
}: { cmp: ChartComparison; cls: string; acts: string[] } & Pick<CompareSideProps, "heroLegend">) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const labels = cmp.act_labels;
  const cell = cmp.cells.find((c) => c.cls === cls);
  return (
    <>
      <h3 className="rg-side-cls">{cls}</h3>
      <p>
        {t("rg.chart_says")} <strong>{acts.map((l) => labels[l] ?? l).join(" / ")}</strong>
      </p>
      {cmp.chart.labels[cls] !== undefined && <p className="muted">{cmp.chart.labels[cls]}</p>}
      {cell !== undefined && cell.n > 0 ? (
        <>
          <p>
            {t("rg.times")} <strong className="num">{fmt.int(cell.n)}</strong>
          </p>
          <ul className="rg-mix">
            {heroLegend
              .filter((a) => (cell.acts[a.letter] ?? 0) > 0)
              .map((a) => (
                <li key={a.letter}>
                  <Swatch colour={a.colour} /> {labels[a.letter] ?? a.letter}{" "}
                  <span className="num">
                    {fmt.int(sharePct(cell.acts[a.letter], cell.n))}% · {fmt.int(cell.acts[a.letter])}
                  </span>
                </li>
              ))}
          </ul>
          <div className="rg-badges">
            {VERDICT_KINDS.filter((k) => (cell.v[k] ?? 0) > 0).map((k) => (
              <VerdictBadge key={k} v={k} label={`${cmp.verdicts[k] ?? k}: ${cell.v[k]}`} />
            ))}
          </div>
          <p>
            {t("rp.col.net")} <SignedNumber v={cell.net_bb} suffix=" bb" />
          </p>
        </>
      ) : (
        <p className="muted">{t("rg.cell_none")}</p>
      )}
    </>
  );
}

function CompareSummary({ cmp }: { cmp: ChartComparison }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const onShare = cmp.n === 0 ? null : sharePct(cmp.ok, cmp.n);
  return (
    <>
      <h3 className="rg-side-cls">{t("rg.hero_vs_chart")}</h3>
      <p className="rg-big num">{onShare === null ? MISSING : `${fmt.int(onShare)}%`}</p>
      <p className="muted">{t("rg.ok_decisions", { a: cmp.ok, b: cmp.n })}</p>
      <ul className="rg-mix">
        {VERDICT_KINDS.map((k) => (
          <li key={k}>
            <VerdictBadge v={k} label={cmp.verdicts[k] ?? k} /> <span className="num">{cmp.by_verdict[k] ?? 0}</span>
          </li>
        ))}
      </ul>
      {cmp.approx > 0 && <p className="faint">{t("rg.approx", { n: cmp.approx })}</p>}
      <p className="faint">{t("rg.compare_help")}</p>
    </>
  );
}

export function CompareSide({ cmp, active, heroLegend }: CompareSideProps) {
  const acts = active !== null ? cmp.chart.acts[active] : undefined;
  return (
    <aside className="card rg-side" aria-live="polite">
      {active !== null && acts !== undefined ? (
        <CellDetail cmp={cmp} cls={active} acts={acts} heroLegend={heroLegend} />
      ) : (
        <CompareSummary cmp={cmp} />
      )}
    </aside>
  );
}
