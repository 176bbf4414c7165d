// Hands of the opponent: his showdowns and the hands against the hero, each
// row opening the hand.

import type { ReactNode } from "react";
import { hasString, useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { InlineCards, SignedNumber, keyActivate, positionLabel, useNumberFormat, workerTimeText } from "../../widgets";
import type { ShowdownRow, VsHeroRow } from "./types";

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
