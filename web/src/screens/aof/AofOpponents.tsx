// The All-in or Fold opponents: all-in shares first in and facing an
// all-in, and per opponent his spots against the pool and the hands he showed.

import { Fragment, useRef, useState, type ReactNode } from "react";
import { ErrorState, LoadingState } from "../../analysis";
import { useI18n } from "../../i18n";
import { MISSING, SortHeader, SpacerRow, TitledCard, useNumberFormat, useRowWindow } from "../../widgets";
import {
  DEFAULT_OPPONENT_SORT,
  nextOpponentSort,
  normalizeAofPlayers,
  sortOpponents,
  type AofPlayer,
  type AofShare,
  type OpponentColumn,
  type OpponentSort,
} from "./aof";
import { AofOpponentDetail } from "./AofOpponentDetail";
import { useAofRequest } from "./useAofRequest";

function ShareCell({ share }: { share: AofShare }) {
  const fmt = useNumberFormat();
  if (share.allin_pct === null) return <>{MISSING}</>;
  return (
    <>
      {fmt.one(share.allin_pct)}% <span className="faint">({fmt.int(share.n)})</span>
    </>
  );
}

const OPPONENT_COLUMNS: ReadonlyArray<{ column: OpponentColumn | null; key: string; num: boolean }> = [
  { column: "player", key: "aof.opp.col.player", num: false },
  { column: null, key: "aof.opp.col.brand", num: false },
  { column: "decisions", key: "aof.opp.col.decisions", num: true },
  { column: "first_in", key: "aof.opp.col.first_in", num: true },
  { column: "facing", key: "aof.opp.col.facing", num: true },
  { column: "last_seen", key: "aof.opp.col.last_seen", num: false },
];

interface OpponentsTableProps {
  rows: readonly AofPlayer[];
  sort: OpponentSort;
  onSort: (sort: OpponentSort) => void;
  /** The open opponent (brand and nickname), or none. */
  open: string | null;
  onOpen: (id: string | null) => void;
}

/** The opponents, sortable, each opening his spots and shown hands; only the rows on screen are drawn. */
function OpponentsTable({ rows, sort, onSort, open, onOpen }: OpponentsTableProps) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const body = useRef<HTMLTableSectionElement>(null);
  const drawn = useRowWindow(body, rows.length);
  return (
    <div className="aof-table-wrap">
      <table className="dtable aof-opp-table">
        <SortHeader
          columns={OPPONENT_COLUMNS.map(({ column, key, num }) => ({ column, key, num, label: t(key) }))}
          sort={sort}
          onSort={(column) => onSort(nextOpponentSort(sort, column))}
        />
        <tbody ref={body}>
          <SpacerRow height={drawn.before} columns={OPPONENT_COLUMNS.length} />
          {rows.slice(drawn.from, drawn.to).map((p, offset) => {
            const id = `${p.brand}\u0000${p.nickname}`;
            const isOpen = open === id;
            const index = drawn.from + offset;
            return (
              <Fragment key={id}>
                <tr data-row={index}>
                  <td>
                    <button
                      type="button"
                      className="bare-button aof-opp-toggle"
                      aria-expanded={isOpen}
                      aria-label={t(isOpen ? "aof.opp.hide" : "aof.opp.show", { nick: p.nickname })}
                      onClick={() => onOpen(isOpen ? null : id)}
                    >
                      <span aria-hidden="true">{isOpen ? "▾" : "▸"}</span> {p.nickname}
                    </button>
                  </td>
                  <td className="muted">{p.brand}</td>
                  <td className="num">{fmt.int(p.decisions)}</td>
                  <td className="num">
                    <ShareCell share={p.first_in} />
                  </td>
                  <td className="num">
                    <ShareCell share={p.facing} />
                  </td>
                  <td className="num">{p.last_seen === null ? MISSING : p.last_seen.slice(0, 10)}</td>
                </tr>
                {isOpen && (
                  <tr className="aof-opp-open" data-row={index}>
                    <td colSpan={OPPONENT_COLUMNS.length}>
                      <AofOpponentDetail player={p} />
                    </td>
                  </tr>
                )}
              </Fragment>
            );
          })}
          <SpacerRow height={drawn.after} columns={OPPONENT_COLUMNS.length} />
        </tbody>
      </table>
    </div>
  );
}

/** The opponents card, from its own request for the chosen stake. */
export function AofOpponents({ stake }: { stake: string }) {
  const { t } = useI18n();
  const answer = useAofRequest("aof.players", { stake }, normalizeAofPlayers);
  const [sort, setSort] = useState<OpponentSort>(DEFAULT_OPPONENT_SORT);
  const [open, setOpen] = useState<string | null>(null);
  let body: ReactNode;
  if (answer.error !== null) body = <ErrorState code={answer.error} onRetry={answer.retry} />;
  else if (answer.data === null) body = <LoadingState />;
  else if (answer.data.players.length === 0) {
    body = <p className="muted">{t(answer.data.naming.aliases > 0 ? "aof.opp.none_named" : "aof.opp.none")}</p>;
  } else {
    const rows = sortOpponents(answer.data.players, sort);
    body = <OpponentsTable rows={rows} sort={sort} onSort={setSort} open={open} onOpen={setOpen} />;
  }
  const naming = answer.data?.naming;
  return (
    <TitledCard id="aof-opp-title" title={t("aof.opp")} sub={t("aof.opp_sub")}>
      {naming !== undefined && naming.aliases > 0 && naming.named < naming.aliases && (
        <p className="faint">{t("aof.opp.naming", { named: naming.named, aliases: naming.aliases })}</p>
      )}
      {body}
    </TitledCard>
  );
}
