// The opponents table: sortable columns, one row per opponent opening his
// page. Only the rows on screen are drawn.

import { StickyNote } from "lucide-react";
import { useRef } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { RowLink, SignedNumber, SpacerRow, rowClick, useNumberFormat, useRowWindow } from "../../widgets";
import { PlayerTypeChip, thinStat } from "../../widgets/opponents";
import type { ListState } from "./listQuery";
import type { PlayerListItem } from "./types";

export interface PlayersTableProps {
  items: readonly PlayerListItem[];
  state: ListState;
  onSort: (key: string) => void;
}

interface Column {
  key: string;
  label: string;
  /** The sort key; none for columns that do not sort. */
  sort?: string;
  numeric?: boolean;
}

const BB100_MIN_HANDS = 50;

export function PlayersTable({ items, state, onSort }: PlayersTableProps) {
  const { t, day } = useI18n();
  const format = useNumberFormat();
  const body = useRef<HTMLTableSectionElement>(null);
  const rows = useRowWindow(body, items.length);
  const columns: Column[] = [
    { key: "player", label: t("pl.col.player"), sort: "nickname" },
    { key: "type", label: t("pl.col.type") },
    { key: "hands", label: t("pl.col.hands"), sort: "hands", numeric: true },
    { key: "tournaments", label: t("pl.col.tournaments"), sort: "tournaments", numeric: true },
    { key: "vpip", label: t("pl.col.vpip"), sort: "vpip", numeric: true },
    { key: "pfr", label: t("pl.col.pfr"), sort: "pfr", numeric: true },
    { key: "three_bet", label: t("pl.col.three_bet"), sort: "three_bet", numeric: true },
    { key: "af", label: t("pl.col.af"), sort: "af", numeric: true },
    { key: "wtsd", label: t("pl.col.wtsd"), sort: "wtsd", numeric: true },
    { key: "bb100", label: t("pl.col.bb100"), sort: "bb100", numeric: true },
    { key: "last_seen", label: t("pl.col.last_seen"), sort: "last_seen" },
    { key: "tags", label: t("pl.col.tags") },
  ];

  const statCell = (item: PlayerListItem, key: "vpip" | "pfr" | "three_bet" | "af" | "wtsd") => {
    const stat = item.stats?.[key];
    const text = key === "af" ? format.two(stat?.v) : format.one(stat?.v);
    return (
      <td key={key} className={classNames("r num", thinStat(stat, key) && "faint")}>
        {text}
      </td>
    );
  };

  return (
    <div className="pl-table-wrap">
      <table className="dtable pl-table">
        <thead>
          <tr>
            {columns.map((column) => {
              const sorted = column.sort !== undefined && state.sort === column.sort;
              return (
                <th
                  key={column.key}
                  className={column.numeric ? "r" : undefined}
                  aria-sort={sorted ? (state.dir === "asc" ? "ascending" : "descending") : undefined}
                >
                  {column.sort === undefined ? (
                    column.label
                  ) : (
                    <button type="button" className="bare-button th-sort" onClick={() => onSort(column.sort as string)}>
                      {column.label}
                      {sorted ? (state.dir === "asc" ? " ↑" : " ↓") : ""}
                    </button>
                  )}
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody ref={body}>
          <SpacerRow height={rows.before} columns={columns.length} />
          {items.slice(rows.from, rows.to).map((item, offset) => {
            const href = itemHref("players", item.id);
            const bb100 = item.stats?.bb100?.v;
            return (
              <tr key={String(item.id)} data-row={rows.from + offset} {...rowClick(href)}>
                <td>
                  <span className="pl-name">
                    <RowLink href={href} label={item.nickname}>
                      <strong>{item.nickname}</strong>
                    </RowLink>
                    {item.brand && <span className="muted pl-brand">{item.brand}</span>}
                    {item.has_notes && (
                      <span
                        className="pl-note-icon"
                        title={t("pl.has_notes")}
                        role="img"
                        aria-label={t("pl.has_notes")}
                      >
                        <StickyNote size={13} aria-hidden="true" />
                      </span>
                    )}
                  </span>
                </td>
                <td>
                  <PlayerTypeChip type={item.type} />
                </td>
                <td className="r num">{format.int(item.hands)}</td>
                <td className="r num">{format.int(item.tournaments)}</td>
                {statCell(item, "vpip")}
                {statCell(item, "pfr")}
                {statCell(item, "three_bet")}
                {statCell(item, "af")}
                {statCell(item, "wtsd")}
                <td className={classNames("r num", (item.hands ?? 0) < BB100_MIN_HANDS && "faint")}>
                  <SignedNumber v={bb100} />
                </td>
                <td className="num">{item.last_seen ? day(item.last_seen.slice(0, 10)) : "—"}</td>
                <td>
                  <span className="pl-tags">
                    {(item.tags ?? []).map((tag) => (
                      <span key={tag} className="tag-chip">
                        {tag}
                      </span>
                    ))}
                  </span>
                </td>
              </tr>
            );
          })}
          <SpacerRow height={rows.after} columns={columns.length} />
        </tbody>
      </table>
    </div>
  );
}
