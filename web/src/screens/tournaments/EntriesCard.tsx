// The searchable, sortable list of entries, a page at a time; a row opens
// the entry's hands.

import { Search } from "lucide-react";
import { useState } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { routeHref } from "../../navigation";
import {
  MISSING,
  Pager,
  RowLink,
  SignedNumber,
  SortHeader,
  TitledCard,
  pageWindow,
  rowClick,
  signClass,
  useNumberFormat,
  workerTimeText,
} from "../../widgets";
import { buyinText, signedMoney } from "./tournamentTexts";
import {
  DEFAULT_SORT,
  hasMoney,
  nextSort,
  searchEntries,
  sortEntries,
  type SortColumn,
  type SortState,
  type TournamentEntry,
} from "./tournaments";

const COLUMNS: ReadonlyArray<{ column: SortColumn; key: string; num: boolean }> = [
  { column: "started", key: "tn.col.started", num: false },
  { column: "name", key: "tn.col.name", num: false },
  { column: "buyin", key: "tn.col.buyin", num: true },
  { column: "finish", key: "tn.col.finish", num: true },
  { column: "profit", key: "tn.col.profit", num: true },
  { column: "hands", key: "tn.col.hands", num: true },
  { column: "net", key: "rp.col.net", num: true },
  { column: "ev", key: "tn.col.ev", num: true },
];

/** The hands list of one entry. */
export function entryHandsHref(entry: TournamentEntry): string {
  return routeHref("hands", {
    tournament: entry.tournament_id ?? undefined,
    source: entry.source_id ?? undefined,
    account: entry.player_id ?? undefined,
  });
}

function EntryRow({ entry }: { entry: TournamentEntry }) {
  const i18n = useI18n();
  const { t } = i18n;
  const fmt = useNumberFormat();
  const href = entryHandsHref(entry);
  const name = entry.name ?? "";
  const when = entry.started ? i18n.dateTime(workerTimeText(entry.started)) : MISSING;
  const hands = entry.hands ?? null;
  const total = entry.total_hands ?? null;
  return (
    <tr {...rowClick(href)}>
      <td className="num tn-when">
        <RowLink href={href} label={t("tn.open", { name, when })}>
          {when}
        </RowLink>
      </td>
      <td className="tn-name">
        <strong>{name}</strong>
        {entry.is_bounty === true && <span className="chip tn-ko">KO</span>}
        {typeof entry.entry === "number" && <span className="muted"> · {t("tn.entry", { e: entry.entry })}</span>}
      </td>
      <td className="num">{buyinText(fmt, entry)}</td>
      <td className="num">
        {typeof entry.rank === "number" ? (
          <>
            <strong>{fmt.int(entry.rank)}</strong>
            {typeof entry.players === "number" && <span className="muted"> / {fmt.int(entry.players)}</span>}
          </>
        ) : (
          MISSING
        )}
      </td>
      <td className={classNames("num", hasMoney(entry) && signClass(entry.profit))}>
        {hasMoney(entry) ? signedMoney(fmt, entry.profit, entry.money_currency || "USD") : MISSING}
      </td>
      <td className="num">
        {fmt.int(hands)}
        {hands !== null && total !== null && total > hands && <span className="muted"> / {fmt.int(total)}</span>}
      </td>
      <td className="num">
        <SignedNumber v={entry.net_bb} />
      </td>
      <td className="num">
        <SignedNumber v={entry.ev_bb} />
      </td>
    </tr>
  );
}

export function EntriesCard({ entries }: { entries: readonly TournamentEntry[] }) {
  const { t } = useI18n();
  const [query, setQuery] = useState("");
  const [sort, setSort] = useState<SortState>(DEFAULT_SORT);
  const [page, setPage] = useState(0);
  const rows = sortEntries(searchEntries(entries, query), sort);
  const win = pageWindow(rows.length, page);
  return (
    <TitledCard
      id="tn-list-title"
      className="tn-list"
      title={t("tn.list")}
      sub={t("tn.list_sub")}
      actions={
        <label className="tn-search">
          <Search size={14} aria-hidden="true" />
          <input
            className="input"
            type="search"
            value={query}
            placeholder={t("tn.search")}
            aria-label={t("tn.search")}
            onChange={(event) => {
              setQuery(event.target.value);
              setPage(0);
            }}
          />
        </label>
      }
    >
      {rows.length === 0 ? (
        <p className="muted">{t("tn.no_match")}</p>
      ) : (
        <div className="tn-table-wrap">
          <table className="dtable tn-table">
            <SortHeader
              columns={COLUMNS.map(({ column, key, num }) => ({ column, num, label: t(key) }))}
              sort={sort}
              onSort={(column) => {
                setSort(nextSort(sort, column));
                setPage(0);
              }}
            />
            <tbody>
              {rows.slice(win.from, win.to).map((entry, i) => (
                <EntryRow
                  key={`${entry.source_id ?? ""}-${entry.tournament_id ?? ""}-${entry.entry ?? ""}-${i}`}
                  entry={entry}
                />
              ))}
            </tbody>
          </table>
        </div>
      )}
      <Pager total={rows.length} page={win.at} onPage={setPage} />
    </TitledCard>
  );
}
