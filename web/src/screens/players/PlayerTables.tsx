// The opponent page's tables: results by position, the hands he showed,
// his showdowns, the hands against the hero and the identification evidence.

import { ChevronDown, ChevronRight } from "lucide-react";
import { useState, type CSSProperties, type ReactNode } from "react";
import { classNames } from "../../design";
import { hasString, useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { InlineCards, SignedNumber, keyActivate, positionLabel, useNumberFormat, workerTimeText } from "../../widgets";
import { thinStat } from "../../widgets/opponents";
import { GRID_RANKS, gridClass, shownFill } from "./profile";
import type { AliasRow, PositionRow, ShowdownRow, ShownCell, VsHeroRow } from "./types";

function openHand(id: string): void {
  window.location.hash = itemHref("hands", id);
}

function useTimeText() {
  const { dateTime } = useI18n();
  return (text: string | null | undefined) => {
    const time = workerTimeText(text ?? "");
    return time === null ? "—" : dateTime(time);
  };
}

/** The by-position columns share the open-raise minimum sample. */
const POSITION_MIN_KEY = "rfi";

export function ByPositionTable({ rows }: { rows: readonly PositionRow[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const stat = (row: PositionRow, key: "vpip" | "pfr" | "rfi" | "three_bet") => {
    const value = row.stats?.[key];
    return (
      <td className={classNames("r num", thinStat(value, POSITION_MIN_KEY) && "faint")}>{format.one(value?.v)}</td>
    );
  };
  return (
    <section className="card pl-pos" aria-labelledby="pl-pos-title">
      <h2 id="pl-pos-title" className="card-title">
        {t("pl.pos.title")}
      </h2>
      {rows.length === 0 ? (
        <p className="muted">{t("pl.none")}</p>
      ) : (
        <table className="dtable">
          <thead>
            <tr>
              <th>{t("pl.pos.col.position")}</th>
              <th className="r">{t("pl.col.hands")}</th>
              <th className="r">{t("pl.col.vpip")}</th>
              <th className="r">{t("pl.col.pfr")}</th>
              <th className="r">{t("pl.pos.col.open")}</th>
              <th className="r">{t("pl.col.three_bet")}</th>
              <th className="r">{t("pl.pos.col.net")}</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.key}>
                <td>
                  <strong>{positionLabel(row.key)}</strong>
                </td>
                <td className="r num">{format.int(row.hands)}</td>
                {stat(row, "vpip")}
                {stat(row, "pfr")}
                {stat(row, "rfi")}
                {stat(row, "three_bet")}
                <td className="r num">
                  <SignedNumber v={row.net_bb} />
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

export function ShownGrid({ cells }: { cells: readonly ShownCell[] }) {
  const { t } = useI18n();
  const byClass = new Map(cells.map((cell) => [cell.cls, cell]));
  const total = cells.reduce((sum, cell) => sum + (cell.n ?? 0), 0);
  return (
    <section className="card pl-shown" aria-labelledby="pl-shown-title">
      <h2 id="pl-shown-title" className="card-title">
        {t("pl.shown.title")}
      </h2>
      <p className="muted">{t("pl.shown.sub", { n: total })}</p>
      <div className="pl-grid" role="grid">
        {Array.from(GRID_RANKS, (_r, row) => (
          <div key={row} className="pl-grid-row" role="row">
            {Array.from(GRID_RANKS, (_c, col) => {
              const cls = gridClass(row, col);
              const cell = byClass.get(cls);
              return (
                <div
                  key={cls}
                  role="gridcell"
                  className={classNames("pl-grid-cell", cell !== undefined && "has-data")}
                  title={
                    cell === undefined ? cls : t("pl.shown.cell", { cls, n: cell.n, r: cell.r ?? 0, c: cell.c ?? 0 })
                  }
                  style={cell === undefined ? undefined : ({ "--pl-fill": `${shownFill(cell.n)}%` } as CSSProperties)}
                >
                  {cls}
                </div>
              );
            })}
          </div>
        ))}
      </div>
    </section>
  );
}

function situation(t: (key: string) => string, row: ShowdownRow): string {
  if (!row.pf_sit) return "—";
  const key = `pl.sit.${row.pf_sit}`;
  const label = hasString(key) ? t(key) : row.pf_sit;
  return row.pf_vs_pos ? `${label} (${positionLabel(row.pf_vs_pos)})` : label;
}

interface HandsCardProps<R extends { id: string }> {
  /** The card's class and the id its title is known by. */
  className: string;
  titleId: string;
  /** The card's own string keys: "<prefix>.title", "<prefix>.sub" {n}, "<prefix>.none". */
  prefix: string;
  id?: string;
  /** Column headers; `right` for numbers. */
  columns: ReadonlyArray<{ label: string; right?: boolean }>;
  rows: readonly R[];
  /** A row's cells; the row opens its hand. */
  cells: (row: R) => ReactNode;
}

/** A card of hands, one row each, a row opening its hand. */
function HandsCard<R extends { id: string }>(props: HandsCardProps<R>) {
  const { t } = useI18n();
  const { rows, prefix } = props;
  return (
    <section className={`card ${props.className}`} id={props.id} aria-labelledby={props.titleId}>
      <h2 id={props.titleId} className="card-title">
        {t(`${prefix}.title`)}
      </h2>
      <p className="muted">{t(`${prefix}.sub`, { n: rows.length })}</p>
      {rows.length === 0 ? (
        <p className="muted">{t(`${prefix}.none`)}</p>
      ) : (
        <div className="pl-table-wrap">
          <table className="dtable">
            <thead>
              <tr>
                {props.columns.map(({ label, right }) => (
                  <th key={label} className={right ? "r" : undefined}>
                    {label}
                  </th>
                ))}
              </tr>
            </thead>
            <tbody>
              {rows.map((row) => (
                <tr key={row.id} className="row-click" {...keyActivate(() => openHand(row.id))}>
                  {props.cells(row)}
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}

export function ShowdownsTable({ rows }: { rows: readonly ShowdownRow[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const timeText = useTimeText();
  return (
    <HandsCard
      className="pl-sd"
      titleId="pl-sd-title"
      prefix="pl.sd"
      rows={rows}
      columns={[
        { label: t("pl.hcol.time") },
        { label: t("pl.hcol.position") },
        { label: t("pl.hcol.cards") },
        { label: t("pl.hcol.preflop") },
        { label: t("pl.hcol.line") },
        { label: t("pl.hcol.board") },
        { label: t("pl.hcol.stack"), right: true },
        { label: t("pl.hcol.net"), right: true },
      ]}
      cells={(row) => (
        <>
          <td className="num">{timeText(row.played_at)}</td>
          <td>{positionLabel(row.position)}</td>
          <td>
            <InlineCards cards={row.cards ?? ""} />
          </td>
          <td>{situation(t, row)}</td>
          <td>{row.line || "—"}</td>
          <td>
            <InlineCards cards={[row.flop, row.turn, row.river].filter(Boolean).join(" ")} />
          </td>
          <td className="r num">{format.one(row.eff_stack_bb)}</td>
          <td className="r num">
            <SignedNumber v={row.net_bb} />
          </td>
        </>
      )}
    />
  );
}

export function VsHeroTable({ rows }: { rows: readonly VsHeroRow[] }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const timeText = useTimeText();
  return (
    <HandsCard
      className="pl-vs"
      id="pl-vs-hero"
      titleId="pl-vs-title"
      prefix="pl.vs"
      rows={rows}
      columns={[
        { label: t("pl.hcol.time") },
        { label: t("pl.vs.col.them") },
        { label: t("pl.vs.col.hero") },
        { label: t("pl.hcol.pot"), right: true },
        { label: t("pl.vs.col.hero_net"), right: true },
      ]}
      cells={(row) => (
        <>
          <td className="num">{timeText(row.played_at)}</td>
          <td>
            {positionLabel(row.position)} <span className="muted">{row.opp_line || ""}</span>
          </td>
          <td>
            {positionLabel(row.hero_position)} <InlineCards cards={row.hero_cards ?? ""} />{" "}
            <span className="muted">{row.hero_line || ""}</span>
          </td>
          <td className="r num">{format.one(row.pot_bb)}</td>
          <td className="r num">
            <SignedNumber v={row.hero_net_bb} />
          </td>
        </>
      )}
    />
  );
}

export function EvidenceCard({ aliases }: { aliases: readonly AliasRow[] }) {
  const { t } = useI18n();
  const [open, setOpen] = useState(false);
  if (aliases.length === 0) return null;
  const level = (status: string | null | undefined) =>
    status === "corroborated"
      ? t("pl.ev.corroborated")
      : status === "single_hand"
        ? t("pl.ev.single_hand")
        : (status ?? "—");
  return (
    <section className="card pl-ev">
      <button type="button" className="link pl-collapse" aria-expanded={open} onClick={() => setOpen(!open)}>
        {open ? <ChevronDown size={14} aria-hidden="true" /> : <ChevronRight size={14} aria-hidden="true" />}
        <span className="card-title">{t("pl.ev.title", { n: aliases.length })}</span>
      </button>
      {open && (
        <>
          <p className="muted">{t("pl.ev.sub")}</p>
          <table className="dtable">
            <thead>
              <tr>
                <th>{t("pl.ev.col.session")}</th>
                <th>{t("pl.ev.col.alias")}</th>
                <th>{t("pl.ev.col.level")}</th>
                <th className="r">{t("pl.ev.col.confirmations")}</th>
              </tr>
            </thead>
            <tbody>
              {aliases.map((row, i) => (
                <tr key={`${row.member}-${row.alias}-${i}`}>
                  <td>{row.member}</td>
                  <td>{row.alias}</td>
                  <td>{level(row.status)}</td>
                  <td className="r num">{row.confirmations ?? "—"}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </>
      )}
    </section>
  );
}
