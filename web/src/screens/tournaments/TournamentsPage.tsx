// The tournaments screen: every entry of the analysis with its buy-in,
// finish and profit, the profit per buy-in level, the profit curve and a
// searchable, sortable list that opens an entry's hands.

import "./tournaments.css";
import { Search } from "lucide-react";
import { useState } from "react";
import { FilterMenu, analysisGate, useAnalysis, useScopeLabel } from "../../analysis";
import { classNames, PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { routeHref } from "../../navigation";
import {
  DivergingBar,
  LineChart,
  MINUS,
  MISSING,
  Pager,
  RowLink,
  SignedNumber,
  SortHeader,
  StatStrip,
  TableHead,
  TitledCard,
  pageWindow,
  rowClick,
  signClass,
  useNumberFormat,
  workerTimeText,
  type NumberFormat,
} from "../../widgets";
import {
  DEFAULT_SORT,
  bandEnd,
  buyinBreakdown,
  hasMoney,
  nextSort,
  normalizeEntries,
  profitCurve,
  searchEntries,
  sortEntries,
  tournamentTotals,
  type BuyinLevel,
  type SortColumn,
  type SortState,
  type TournamentEntry,
} from "./tournaments";

/** Signed money to the cent: "+" or "−" before the absolute amount. */
function signedMoney(fmt: NumberFormat, v: number | null | undefined, currency = "USD"): string {
  if (v === null || v === undefined || !Number.isFinite(v)) return MISSING;
  const text = fmt.cents(Math.abs(v), currency);
  return v > 0 ? `+${text}` : v < 0 ? `${MINUS}${text}` : text;
}

function signedPct(fmt: NumberFormat, v: number | null): string {
  return v === null ? MISSING : `${fmt.signed(v)}%`;
}

/** The level's text: the USD band, and for other currencies the code before it. */
function levelText(fmt: NumberFormat, level: BuyinLevel): string {
  const end = bandEnd(level.band);
  const usd = end === null ? `≥ ${fmt.money(level.band)}` : `${fmt.money(level.band)}–${fmt.money(end)}`;
  return level.currency === "USD" ? usd : `${level.currency} · ≈ ${usd}`;
}

function BuyinBreakdownCard({ entries }: { entries: readonly TournamentEntry[] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const bd = buyinBreakdown(entries);
  const levelLine = (key: string, level: BuyinLevel) => (
    <div className="tn-bd-level">
      <span className="tn-bd-level-key">{t(key)}</span>
      <strong>{levelText(fmt, level)}</strong>
      <span className={signClass(level.roi)}>ROI {signedPct(fmt, level.roi)}</span>
      <span className="muted">
        <span className={signClass(level.profit)}>{signedMoney(fmt, level.profit, level.currency)}</span> ·{" "}
        {t("tn.bd.sample", { n: level.entries })}
      </span>
      {!level.meaningful && <span className="pill small neutral">{t("tn.bd.small_tag")}</span>}
    </div>
  );
  const verdict = (key: string, level: BuyinLevel) =>
    t(key, { band: levelText(fmt, level), roi: fmt.signed(level.roi), n: level.entries });
  const inProfit = bd.play !== null;
  return (
    <TitledCard id="tn-bd-title" className="tn-bd" title={t("tn.bd.title")}>
      {bd.paid === 0 ? (
        <p className="muted">{t("tn.bd.none")}</p>
      ) : (
        <>
          <p className="muted">{t("tn.bd.coverage", { paid: bd.paid, total: entries.length })}</p>
          <div className="tn-bd-levels">
            {bd.best !== null && levelLine("tn.bd.best", bd.best)}
            {bd.worst !== null && levelLine("tn.bd.worst", bd.worst)}
          </div>
          {bd.play !== null && <p className="tn-bd-verdict good">{verdict("tn.bd.play", bd.play)}</p>}
          {bd.avoid !== null && <p className="tn-bd-verdict crit">{verdict("tn.bd.avoid", bd.avoid)}</p>}
          {!bd.anyMeaningful && <p className="muted">{t("tn.bd.small", { min: 30 })}</p>}
          {bd.anyMeaningful && !inProfit && <p className="muted">{t("tn.bd.no_play", { min: 30 })}</p>}
          {bd.anyMeaningful && <p className="faint tn-note">{t("tn.bd.caveat", { min: 30 })}</p>}
          <div className="tn-table-wrap">
            <table className="dtable tn-bd-table" aria-label={t("tn.bd.table")}>
              <TableHead
                columns={[
                  { label: t("tn.bd.level") },
                  { label: t("tn.entries"), num: true },
                  { label: t("tn.itm_pct"), num: true },
                  { label: t("tn.profit"), num: true },
                  { label: t("tn.roi"), num: true },
                ]}
              />
              <tbody>
                {bd.levels.map((level) => (
                  <tr key={`${level.currency}-${level.band}`}>
                    <td>
                      {levelText(fmt, level)}
                      {!level.meaningful && <span className="faint"> · {t("tn.bd.small_tag")}</span>}
                    </td>
                    <td className="num">{fmt.int(level.entries)}</td>
                    <td className="num">{fmt.one(level.itmPct)}%</td>
                    <td className={classNames("num", signClass(level.profit))}>
                      {signedMoney(fmt, level.profit, level.currency)}
                    </td>
                    <td className={classNames("num", signClass(level.roi))}>{signedPct(fmt, level.roi)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </>
      )}
    </TitledCard>
  );
}

function TotalsStrip({ entries }: { entries: readonly TournamentEntry[] }) {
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

function ProfitCurveCard({ entries }: { entries: readonly TournamentEntry[] }) {
  const i18n = useI18n();
  const { t } = i18n;
  const fmt = useNumberFormat();
  const curve = profitCurve(entries);
  const { points } = curve;
  if (points.length < 2) return null;
  const short = (started: string) => i18n.dateShort(workerTimeText(started));
  const last = points[points.length - 1];
  const maxMonth = Math.max(1, ...curve.months.map((m) => Math.abs(m.profit)));
  const dd = curve.drawdown;
  return (
    <TitledCard
      id="tn-curve-title"
      className="tn-curve"
      title={t("tn.curve")}
      sub={t("tn.curve_sub", { n: points.length })}
    >
      <div className="tn-curve-body">
        <div className="tn-curve-chart">
          <LineChart
            series={[{ key: "net", label: t("tn.curve_series"), cls: "net", values: points.map((p) => p.cum) }]}
            xLabels={[short(points[0].started), short(last.started)]}
          />
          <dl className="tn-swings">
            <div>
              <dt>{t("tn.swing_now")}</dt>
              <dd className={signClass(last.cum)}>{signedMoney(fmt, last.cum)}</dd>
            </div>
            <div>
              <dt>{t("tn.swing_peak")}</dt>
              <dd>{fmt.cents(curve.peak)}</dd>
            </div>
            <div>
              <dt>{t("tn.swing_drawdown")}</dt>
              <dd>
                {dd === null || dd.amount === 0 ? (
                  MISSING
                ) : (
                  <>
                    <span className="neg">
                      {MINUS}
                      {fmt.cents(dd.amount)}
                    </span>{" "}
                    <span className="faint">
                      {t("tn.swing_range", { from: short(points[dd.from].started), to: short(points[dd.to].started) })}
                    </span>
                  </>
                )}
              </dd>
            </div>
            <div>
              <dt>{t("tn.swing_best")}</dt>
              <dd>
                {curve.best === null ? (
                  MISSING
                ) : (
                  <>
                    <span className="pos">{signedMoney(fmt, curve.best.profit)}</span>{" "}
                    <span className="faint">{curve.best.name}</span>
                  </>
                )}
              </dd>
            </div>
            <div>
              <dt>{t("tn.swing_dry")}</dt>
              <dd>{t("tn.swing_dry_n", { n: curve.dryRun })}</dd>
            </div>
          </dl>
        </div>
        <div className="tn-months">
          <h3 className="section-label">{t("tn.by_month")}</h3>
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("tn.month") },
                { label: t("tn.entries"), num: true },
                { label: t("tn.profit"), num: true },
                { label: t("tn.roi"), num: true },
                { label: t("tn.profit"), hidden: true },
              ]}
            />
            <tbody>
              {curve.months.map((m) => (
                <tr key={m.month}>
                  <td className="num">{`${m.month.slice(5, 7)}/${m.month.slice(0, 4)}`}</td>
                  <td className="num">{fmt.int(m.entries)}</td>
                  <td className={classNames("num", signClass(m.profit))}>{signedMoney(fmt, m.profit)}</td>
                  <td className={classNames("num", signClass(m.roi))}>{signedPct(fmt, m.roi)}</td>
                  <td className="tn-month-bar">
                    <DivergingBar v={m.profit} max={maxMonth} />
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      </div>
      <p className="faint tn-note">{t("tn.curve_note")}</p>
    </TitledCard>
  );
}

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

function buyinText(fmt: NumberFormat, entry: TournamentEntry): string {
  if (hasMoney(entry) && typeof entry.cost === "number") return fmt.cents(entry.cost, entry.money_currency || "USD");
  if (typeof entry.buyin === "number" && entry.currency) return fmt.cents(entry.buyin, entry.currency);
  return MISSING;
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

function EntriesCard({ entries }: { entries: readonly TournamentEntry[] }) {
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

export function TournamentsPage() {
  const { t } = useI18n();
  const scope = useScopeLabel();
  const answer = useAnalysis<unknown>("tournaments");
  const header = <PageHeader title={t("tn.title")} subtitle={t("tn.subtitle", { scope })} actions={<FilterMenu />} />;
  const gate = analysisGate([answer]);
  let body;
  if (gate !== null) body = gate;
  else {
    const entries = normalizeEntries(answer.data);
    body =
      entries.length === 0 ? (
        <p className="card muted">{t("tn.empty")}</p>
      ) : (
        <>
          <BuyinBreakdownCard entries={entries} />
          <TotalsStrip entries={entries} />
          <ProfitCurveCard entries={entries} />
          <EntriesCard entries={entries} />
        </>
      );
  }
  const busy = answer.loading && answer.data !== null;
  return (
    <div className={classNames("an-page tn-page", busy && "is-busy")} aria-busy={busy}>
      {header}
      {body}
    </div>
  );
}
