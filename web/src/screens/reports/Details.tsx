// The hero analysis's detail tabs: the preflop matrix, play against opens,
// results by group, postflop by position and the costliest hand classes.

import { useState, type ReactNode } from "react";
import type { SummaryAnswer } from "../../analysis/summary";
import { navigate, routeHref, useRouteQuery } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import {
  ActionBar,
  ActionLegend,
  DivergingBar,
  RowLink,
  SegmentedChoice,
  SignedNumber,
  actionMix,
  positionLabel,
  rowClick,
  useNumberFormat,
} from "../../widgets";
import {
  POSITION_ORDER,
  SITUATIONS,
  THIN_CELL_HANDS,
  RESULT_TABS,
  buyinLabel,
  hasTournamentsColumn,
  presentInOrder,
  resultRows,
  resultTabOf,
  statValue,
  type MatrixCell,
  type ReportsAnswer,
  type ResultTab,
  type VsOpenCell,
} from "./reports";

const share = (count: number | undefined, n: number) => (n > 0 ? ((Number(count) || 0) / n) * 100 : 0);

interface MatrixProps<C extends MatrixCell | VsOpenCell> {
  cells: readonly C[];
  /** The column a cell stands in (its situation, or the opener's position). */
  columnOf: (cell: C) => string;
  columnOrder: readonly string[];
  columnLabel: (column: string) => string;
  head: ReactNode;
  className: string;
  /** The cell's whole description, read out and shown as its tooltip. */
  cellLabel: (cell: C, pos: string, column: string) => string;
  cellBody: (cell: C, n: number) => ReactNode;
  open: (pos: string, column: string) => void;
}

/** Positions down, columns across; a cell opens its hands, a thin sample is marked. */
function DecisionMatrix<C extends MatrixCell | VsOpenCell>(props: MatrixProps<C>) {
  const { t } = useI18n();
  const { cells, columnOf, columnLabel } = props;
  const rows = presentInOrder(
    cells.map((cell) => cell.pos),
    POSITION_ORDER,
  );
  const columns = presentInOrder(cells.map(columnOf), props.columnOrder);
  const cellOf = new Map(cells.map((cell) => [`${cell.pos}|${columnOf(cell)}`, cell]));
  if (cells.length === 0) return <p className="muted">{t("an.empty")}</p>;
  return (
    <div className="rp-matrix-wrap">
      {props.head}
      <table className={props.className}>
        <thead>
          <tr>
            <th scope="col" />
            {columns.map((column) => (
              <th key={column} scope="col">
                {columnLabel(column)}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((pos) => (
            <tr key={pos}>
              <th scope="row">{positionLabel(pos)}</th>
              {columns.map((column) => {
                const cell = cellOf.get(`${pos}|${column}`);
                if (cell === undefined) return <td key={column} className="rp-cell-gap" />;
                const n = Number(cell.n) || 0;
                const label = props.cellLabel(cell, pos, column);
                return (
                  <td key={column}>
                    <button
                      type="button"
                      className={classNames("rp-cell", n < THIN_CELL_HANDS && "thin")}
                      aria-label={label}
                      title={label}
                      onClick={() => props.open(pos, column)}
                    >
                      <ActionBar cell={cell} />
                      {props.cellBody(cell, n)}
                    </button>
                  </td>
                );
              })}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function PreflopMatrix({ matrix }: { matrix: readonly MatrixCell[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const situation = (sit: string) => t(`rp.sit.${sit}`);
  return (
    <DecisionMatrix
      cells={matrix}
      columnOf={(cell) => cell.sit}
      columnOrder={SITUATIONS}
      columnLabel={situation}
      className="rp-matrix"
      head={
        <div className="rp-detail-head">
          <div>
            <h3 className="card-title">{t("rp.matrix")}</h3>
            <p className="card-sub muted">{t("rp.matrix_sub")}</p>
          </div>
          <ActionLegend />
        </div>
      }
      cellLabel={(cell, pos, sit) =>
        `${positionLabel(pos)} · ${situation(sit)}: ${actionMix(cell, format.int, t)} · ${format.signed(
          cell.net_bb,
          0,
        )} bb · EV ${format.signed(cell.ev_bb, 0)} bb. ${t("rp.open_hands")}`
      }
      cellBody={(cell, n) => (
        <>
          <span className="rp-cell-mix">
            R {format.int(share(cell.r, n))}% · C {format.int(share(cell.c, n))}%
          </span>
          <span className="rp-cell-foot">
            <span className="faint">n {format.int(n)}</span>
            <SignedNumber v={cell.net_bb} digits={0} />
          </span>
        </>
      )}
      open={(pos, sit) => navigate("hands", { pos, sit })}
    />
  );
}

function VsOpenMatrix({ cells }: { cells: readonly VsOpenCell[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  return (
    <DecisionMatrix
      cells={cells}
      columnOf={(cell) => cell.vs}
      columnOrder={POSITION_ORDER}
      columnLabel={positionLabel}
      className="rp-matrix vs"
      head={
        <div className="rp-detail-head">
          <h3 className="card-title">{t("rp.vs_open")}</h3>
          <ActionLegend check={false} />
        </div>
      }
      cellLabel={(cell, pos, vs) =>
        `${t("rp.vs_cell", { hero: positionLabel(pos), opener: positionLabel(vs) })}: ${actionMix(
          cell,
          format.int,
          t,
        )} · ${format.signed(cell.net_bb, 0)} bb`
      }
      cellBody={(cell, n) => (
        <span className="rp-cell-mix">
          3B {format.int(share(cell.r, n))}% · F {format.int(share(cell.f, n))}%
        </span>
      )}
      open={(pos, vs) => navigate("hands", { pos, sit: "vs_open", vs_pos: vs })}
    />
  );
}

function ResultsTable({ reports, summary }: { reports: ReportsAnswer; summary: SummaryAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const query = useRouteQuery();
  const tab = resultTabOf(query.rtab);
  const rows = resultRows(tab, reports, summary);
  const withTournaments = hasTournamentsColumn(tab);
  const max = Math.max(1, ...rows.map(({ row }) => Math.abs(Number(row.bb100) || 0)));
  const choose = (next: ResultTab) => navigate("reports", { ...query, rtab: next === "level" ? "" : next });
  const label = (grp: string) => {
    switch (tab) {
      case "level":
        return t("rp.level_n", { v: grp });
      case "buyin":
        return buyinLabel(grp);
      case "stack":
        return `${grp} bb`;
      case "table":
        return grp === "HU" ? t("an.f.heads_up") : t("an.f.n_players", { r: grp });
      default:
        return grp;
    }
  };
  return (
    <div className="rp-results">
      <div className="rp-detail-head">
        <h3 className="card-title">{t("rp.results")}</h3>
        <SegmentedChoice
          value={tab}
          label={t("rp.results_by")}
          options={RESULT_TABS.map((value) => ({ value, label: t(`rp.tab.${value}`) }))}
          onChange={choose}
        />
      </div>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <div className="rp-table-wrap">
          <table className="dtable rp-results-table">
            <thead>
              <tr>
                <th scope="col">{t(`rp.tab.${tab}`)}</th>
                <th scope="col">{t("rp.col.hands")}</th>
                {withTournaments && <th scope="col">{t("rp.col.tournaments")}</th>}
                <th scope="col">{t("rp.col.bb100")}</th>
                <th scope="col" aria-hidden="true" />
                <th scope="col">{t("rp.col.ev_bb100")}</th>
                <th scope="col">{t("rp.col.won")}</th>
                <th scope="col">{t("rp.col.vpip")}</th>
                <th scope="col">{t("rp.col.pfr")}</th>
              </tr>
            </thead>
            <tbody>
              {rows.map(({ row, link }) => {
                const text = label(String(row.grp));
                const href = link === null ? null : routeHref("hands", link);
                return (
                  <tr key={String(row.grp)} {...(href === null ? {} : rowClick(href))}>
                    <td className="rp-group">{href === null ? text : <RowLink href={href} label={text} />}</td>
                    <td className="num">{format.int(row.hands)}</td>
                    {withTournaments && <td className="num">{format.int(row.tournaments ?? 0)}</td>}
                    <td className="num">
                      <SignedNumber v={row.bb100} />
                    </td>
                    <td className="rp-bar-cell">
                      <DivergingBar v={row.bb100} max={max} />
                    </td>
                    <td className="num">
                      <SignedNumber v={row.ev_bb100} />
                    </td>
                    <td className="num">
                      <SignedNumber v={row.net_bb} digits={0} />
                    </td>
                    <td className="num">{format.one(row.vpip)}</td>
                    <td className="num">{format.one(row.pfr)}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}

function PostflopTable({ reports }: { reports: ReportsAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const rows = (reports.postflop_by_position ?? []).filter((row) => (Number(row.hands) || 0) > 0);
  return (
    <div>
      <h3 className="card-title">{t("rp.postflop")}</h3>
      <p className="card-sub muted">{t("rp.postflop_sub")}</p>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <div className="rp-table-wrap">
          <table className="dtable rp-postflop-table">
            <thead>
              <tr>
                <th scope="col">{t("rp.col.pos")}</th>
                <th scope="col">{t("rp.col.flops")}</th>
                <th scope="col">{t("rp.col.cbet")}</th>
                <th scope="col">{t("rp.col.fold_cbet")}</th>
                <th scope="col">{t("rp.col.af")}</th>
                <th scope="col">{t("rp.col.wtsd")}</th>
                <th scope="col">{t("rp.col.wsd")}</th>
                <th scope="col">{t("rp.col.bb100")}</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((row) => {
                const href = routeHref("hands", { pos: row.key, flags: "saw_flop" });
                const stat = (name: string) => statValue(row.stats?.[name]);
                return (
                  <tr key={row.key} {...rowClick(href)}>
                    <td>
                      <RowLink href={href} label={positionLabel(row.key)} />
                    </td>
                    <td className="num">{format.int(row.hands)}</td>
                    <td className="num">{format.one(stat("cbet"))}</td>
                    <td className="num">{format.one(stat("fold_to_cbet"))}</td>
                    <td className="num">{format.two(stat("af"))}</td>
                    <td className="num">{format.one(stat("wtsd"))}</td>
                    <td className="num">{format.one(stat("wsd"))}</td>
                    <td className="num">
                      <SignedNumber v={stat("bb100")} />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </div>
  );
}

function WorstHands({ reports }: { reports: ReportsAnswer }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const rows = reports.by_hand_class_worst ?? [];
  const max = Math.max(1, ...rows.map((row) => Math.abs(Number(row.net_bb) || 0)));
  return (
    <div>
      <h3 className="card-title">{t("rp.worst")}</h3>
      <p className="card-sub muted">{t("rp.worst_sub")}</p>
      {rows.length === 0 ? (
        <p className="muted">{t("an.empty")}</p>
      ) : (
        <ul className="rp-worst">
          {rows.map((row) => {
            const net = format.signed(row.net_bb, 0);
            const ev = format.signed(row.ev_bb, 0);
            return (
              <li key={row.cls}>
                <button
                  type="button"
                  className="rp-worst-row"
                  aria-label={`${row.cls}: ${net} bb, EV ${ev} bb, n=${row.n}. ${t("rp.open_hands")}`}
                  onClick={() => navigate("hands", { cards: row.cls })}
                >
                  <span className="rp-worst-cls">{row.cls}</span>
                  <span className="rp-worst-track" aria-hidden="true">
                    <span style={{ width: `${(Math.abs(Number(row.net_bb) || 0) / max) * 100}%` }} />
                  </span>
                  <SignedNumber v={row.net_bb} digits={0} />
                  <span className="muted num">EV {ev}</span>
                  <span className="faint num">n {format.int(row.n)}</span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}

const DETAIL_TABS = ["preflop", "vs_open", "results", "postflop", "classes"] as const;
type DetailTab = (typeof DETAIL_TABS)[number];

export function DetailTabs({ reports, summary }: { reports: ReportsAnswer; summary: SummaryAnswer }) {
  const { t } = useI18n();
  const query = useRouteQuery();
  // A results grouping kept in the route (a reload, a link) opens the results tab.
  const [tab, setTab] = useState<DetailTab>(() => (query.rtab ? "results" : "preflop"));
  return (
    <section className="card rp-details" aria-labelledby="rp-details-title">
      <div className="rp-details-head">
        <div>
          <h2 id="rp-details-title" className="card-title">
            {t("rp.details")}
          </h2>
          <p className="card-sub muted">{t("rp.details_sub")}</p>
        </div>
        <SegmentedChoice
          value={tab}
          label={t("rp.details")}
          options={DETAIL_TABS.map((value) => ({ value, label: t(`rp.tab.${value}`) }))}
          onChange={setTab}
        />
      </div>
      <div className="rp-detail-body">
        {tab === "preflop" && <PreflopMatrix matrix={reports.matrix ?? []} />}
        {tab === "vs_open" && <VsOpenMatrix cells={reports.vs_open ?? []} />}
        {tab === "results" && <ResultsTable reports={reports} summary={summary} />}
        {tab === "postflop" && <PostflopTable reports={reports} />}
        {tab === "classes" && <WorstHands reports={reports} />}
      </div>
    </section>
  );
}
