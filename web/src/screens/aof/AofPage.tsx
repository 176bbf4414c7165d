// The All-in or Fold screen: results, compliance with the push/fold chart,
// deviations, results by position, spot and stake, the pool's all-in
// frequencies and the opponents, for the filters in the route.

import "./aof.css";
import { Database, Zap } from "lucide-react";
import { Fragment, useState, type ReactNode } from "react";
import { ErrorState, LoadingState, WrongFilters } from "../../analysis";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { go, navigate, useRouteQuery } from "../../navigation";
import {
  CompareBar,
  DayField,
  MINUS,
  MISSING,
  SignedNumber,
  SortHeader,
  StatStrip,
  TableHead,
  TitledCard,
  signClass,
  useNumberFormat,
  type NumberFormat,
} from "../../widgets";
import {
  DEFAULT_OPPONENT_SORT,
  comparePositions,
  newestFirst,
  nextOpponentSort,
  normalizeAofPlayers,
  normalizeAofSummary,
  orderSpotKeys,
  parseAofSpot,
  poolVerdict,
  readAofFilters,
  sortOpponents,
  wrongAofFilters,
  spanDays,
  spotLabel,
  spotText,
  stakeOrder,
  type AofBlock,
  type AofFilters,
  type AofPlayer,
  type AofShare,
  type AofSummary,
  type OpponentColumn,
  type OpponentSort,
} from "./aof";
import { useAofRequest } from "./useAofRequest";

function setFilter(filters: AofFilters, patch: Partial<AofFilters>): void {
  navigate("aof", { ...filters, ...patch });
}

function AofFiltersBar({
  filters,
  stakes,
  anySet,
}: {
  filters: AofFilters;
  stakes: readonly string[];
  /** A filter is set in the route, one that could not be read included. */
  anySet: boolean;
}) {
  const { t } = useI18n();
  const options = [...stakes];
  if (filters.stake !== "" && !options.includes(filters.stake)) options.push(filters.stake);
  options.sort(stakeOrder);
  return (
    <div className="aof-filters">
      <select
        className="select"
        aria-label={t("aof.stake")}
        value={filters.stake}
        onChange={(event) => setFilter(filters, { stake: event.target.value })}
      >
        <option value="">{t("aof.stake_all")}</option>
        {options.map((s) => (
          <option key={s} value={s}>
            {s}
          </option>
        ))}
      </select>
      <DayField
        label={t("aof.from")}
        value={filters.from}
        max={filters.to || undefined}
        onChange={(from) => setFilter(filters, { from })}
      />
      <span aria-hidden="true">→</span>
      <DayField
        label={t("aof.to")}
        value={filters.to}
        min={filters.from || undefined}
        onChange={(to) => setFilter(filters, { to })}
      />
      {anySet && (
        <button type="button" className="btn" onClick={() => navigate("aof")}>
          {t("aof.clear")}
        </button>
      )}
    </div>
  );
}

function signedMoney(fmt: NumberFormat, v: number): string {
  const text = fmt.cents(Math.abs(v), "USD");
  if (Math.abs(v) < 0.005) return text;
  return v > 0 ? `+${text}` : `${MINUS}${text}`;
}

/** A share in percent with one decimal, or the missing mark. */
function pctText(fmt: NumberFormat, v: number | null): string {
  return v === null ? MISSING : `${fmt.one(v)}%`;
}

function tone(v: number | null | undefined): string | undefined {
  return v === null || v === undefined || Math.abs(v) < 1e-9 ? undefined : v > 0 ? "pos" : "neg";
}

function SummaryStrip({ total }: { total: AofBlock }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const luckSub =
    Math.abs(total.luck_bb) < 0.05 ? "aof.k.luck_even" : total.luck_bb > 0 ? "aof.k.luck_up" : "aof.k.luck_down";
  return (
    <StatStrip
      items={[
        {
          label: t("aof.k.hands"),
          value: fmt.int(total.hands),
          sub: total.allin_pct !== null ? t("aof.k.allin", { v: fmt.one(total.allin_pct) }) : undefined,
        },
        {
          label: t("aof.k.money"),
          value: signedMoney(fmt, total.money),
          tone: Math.abs(total.money) < 0.005 ? undefined : tone(total.money),
          sub: t("aof.k.money_h"),
        },
        {
          label: t("aof.k.bb100"),
          value: fmt.signed(total.bb100),
          tone: tone(total.bb100),
          sub: t("aof.k.net_bb", { v: fmt.signed(total.net_bb) }),
        },
        {
          label: t("aof.k.ev100"),
          value: fmt.signed(total.ev_bb100),
          tone: tone(total.ev_bb100),
          sub: t("aof.k.ev_bb", { v: fmt.signed(total.ev_bb) }),
        },
        { label: t("aof.k.luck"), value: fmt.signed(total.luck_bb), tone: tone(total.luck_bb), sub: t(luckSub) },
      ]}
    />
  );
}

function ChartCard({ chart }: { chart: AofSummary["chart"] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const base = (chart.followed?.hands ?? 0) + (chart.deviated?.hands ?? 0);
  const row = (key: "followed" | "deviated" | "too_loose" | "too_tight", strong: boolean, sub: boolean) => {
    const b = chart[key];
    if (b === undefined) return null;
    return (
      <tr key={key} className={classNames(sub && "aof-subrow")}>
        <th scope="row">{strong ? <strong>{t(`aof.chart.${key}`)}</strong> : t(`aof.chart.${key}`)}</th>
        <td className="num">{fmt.int(b.hands)}</td>
        <td className="num">{fmt.one((b.hands / base) * 100)}%</td>
        <td className="num">
          <SignedNumber v={b.bb100} />
        </td>
        <td className="num">
          <SignedNumber v={b.ev_bb100} />
        </td>
      </tr>
    );
  };
  return (
    <TitledCard id="aof-chart-title" title={t("aof.chart")} sub={t("aof.chart_sub")}>
      {base === 0 ? (
        <p className="muted">{t("aof.chart.none")}</p>
      ) : (
        <div className="aof-table-wrap">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.chart"), hidden: true },
                { label: t("aof.col.hands"), num: true },
                { label: t("aof.col.share"), num: true },
                { label: t("aof.col.bb100"), num: true },
                { label: t("aof.col.ev100"), num: true },
              ]}
            />
            <tbody>
              {row("followed", true, false)}
              {row("deviated", true, false)}
              {row("too_loose", false, true)}
              {row("too_tight", false, true)}
            </tbody>
          </table>
        </div>
      )}
    </TitledCard>
  );
}

function BlockTable({
  rows,
  firstHead,
  usd = false,
}: {
  rows: ReadonlyArray<{ key: string; label: string; block: AofBlock }>;
  firstHead: string;
  usd?: boolean;
}) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  if (rows.length === 0) return <p className="muted">{t("aof.none")}</p>;
  return (
    <div className="aof-table-wrap">
      <table className="dtable">
        <TableHead
          columns={[
            { label: firstHead },
            { label: t("aof.col.hands"), num: true },
            { label: t("aof.col.allin"), num: true },
            { label: t("aof.col.result"), num: true },
            { label: t("aof.col.bb100"), num: true },
            { label: t("aof.col.ev100"), num: true },
            usd && { label: t("aof.col.usd"), num: true },
          ]}
        />
        <tbody>
          {rows.map(({ key, label, block }) => (
            <tr key={key}>
              <th scope="row">{label}</th>
              <td className="num">{fmt.int(block.hands)}</td>
              <td className="num">{pctText(fmt, block.allin_pct)}</td>
              <td className="num">
                <SignedNumber v={block.net_bb} />
              </td>
              <td className="num">
                <SignedNumber v={block.bb100} />
              </td>
              <td className="num">
                <SignedNumber v={block.ev_bb100} />
              </td>
              {usd && <td className={classNames("num", signClass(block.money))}>{signedMoney(fmt, block.money)}</td>}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

function Deviations({ summary }: { summary: AofSummary }) {
  const { t } = useI18n();
  const rows = newestFirst(summary.deviations);
  return (
    <TitledCard id="aof-dev-title" title={t("aof.dev")} sub={t("aof.dev_sub", { n: rows.length })}>
      {rows.length === 0 ? (
        <p className="muted">{t("aof.dev.none")}</p>
      ) : (
        <div className="aof-table-wrap aof-dev">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.col.played") },
                { label: t("aof.col.hand") },
                { label: t("aof.col.spot") },
                { label: t("aof.col.did") },
                { label: t("aof.col.result"), num: true },
                { label: t("aof.col.ev"), num: true },
              ]}
            />
            <tbody>
              {rows.map((d, i) => (
                <tr key={`${d.id}-${i}`}>
                  <td className="aof-when">{d.played_at.slice(0, 16)}</td>
                  <td>
                    <strong>{d.hand}</strong>
                  </td>
                  <td>{spotLabel(t, parseAofSpot(d.spot, d.position))}</td>
                  <td>
                    <span className={classNames("pill small", d.action === "allin" ? "warn" : "accent")}>
                      {t("aof.did", { did: t(`aof.act.${d.action}`), chart: t(`aof.act.${d.chart}`) })}
                    </span>
                  </td>
                  <td className="num">
                    <SignedNumber v={d.net_bb} />
                  </td>
                  <td className="num">{d.ev_bb === null ? MISSING : <SignedNumber v={d.ev_bb} />}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </TitledCard>
  );
}

function PoolCard({ pool }: { pool: AofSummary["pool"] }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const keys = orderSpotKeys(Object.keys(pool));
  return (
    <TitledCard id="aof-pool-title" title={t("aof.pool")} sub={t("aof.pool_sub")}>
      {keys.length === 0 ? (
        <p className="muted">{t("aof.pool.none")}</p>
      ) : (
        <div className="aof-table-wrap">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.col.position") },
                { label: t("aof.col.spot") },
                { label: t("aof.col.n"), num: true },
                { label: t("aof.col.allin"), num: true },
                { label: t("aof.col.allin"), hidden: true },
              ]}
            />
            <tbody>
              {keys.map((k) => {
                const spot = parseAofSpot(k);
                const row = pool[k];
                return (
                  <tr key={k}>
                    <th scope="row">{spot.position}</th>
                    <td>{spotText(t, spot)}</td>
                    <td className="num">{fmt.int(row.n)}</td>
                    <td className="num">{pctText(fmt, row.allin_pct)}</td>
                    <td className="aof-bar">
                      <CompareBar value={row.allin_pct} />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </TitledCard>
  );
}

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

function OpponentDetail({ player }: { player: AofPlayer }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
  const keys = orderSpotKeys(Object.keys(player.spots));
  return (
    <div className="aof-opp-detail">
      <div>
        <h3 className="section-label">{t("aof.opp.spots")}</h3>
        <div className="aof-table-wrap">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.col.spot") },
                { label: t("aof.col.n"), num: true },
                { label: t("aof.opp.col.player_pct"), num: true },
                { label: t("aof.opp.col.pool_pct"), num: true },
                { label: t("aof.opp.col.verdict"), hidden: true },
              ]}
            />
            <tbody>
              {keys.map((k) => {
                const s = player.spots[k];
                const verdict = poolVerdict(s);
                return (
                  <tr key={k}>
                    <th scope="row">{spotLabel(t, parseAofSpot(k))}</th>
                    <td className="num">{fmt.int(s.n)}</td>
                    <td className="num">{pctText(fmt, s.allin_pct)}</td>
                    <td className="num">{pctText(fmt, s.pool_pct)}</td>
                    <td>
                      {verdict !== null && (
                        <span className={classNames("pill small", verdict === "looser" ? "warn" : "accent")}>
                          {t(`aof.opp.${verdict}`)}
                        </span>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      </div>
      <div>
        <h3 className="section-label">{t("aof.opp.shown", { n: player.shown.length })}</h3>
        {player.shown.length === 0 ? (
          <p className="muted">{t("aof.opp.shown_none")}</p>
        ) : (
          <div className="aof-shown">
            {player.shown.map((s, i) => {
              const spot = parseAofSpot(s.spot, s.position);
              return (
                <span key={i} className={classNames("chip aof-shown-chip", s.action === "allin" && "accent")}>
                  <strong>{s.hand}</strong> {spot.position} · {spotText(t, spot)} · {t(`aof.act.${s.action}`)}
                </span>
              );
            })}
          </div>
        )}
      </div>
    </div>
  );
}

function Opponents({ stake }: { stake: string }) {
  const { t } = useI18n();
  const fmt = useNumberFormat();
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
    body = (
      <div className="aof-table-wrap">
        <table className="dtable aof-opp-table">
          <SortHeader
            columns={OPPONENT_COLUMNS.map(({ column, key, num }) => ({ column, key, num, label: t(key) }))}
            sort={sort}
            onSort={(column) => setSort(nextOpponentSort(sort, column))}
          />
          <tbody>
            {rows.map((p) => {
              const id = `${p.brand}\u0000${p.nickname}`;
              const isOpen = open === id;
              return (
                <Fragment key={id}>
                  <tr>
                    <td>
                      <button
                        type="button"
                        className="bare-button aof-opp-toggle"
                        aria-expanded={isOpen}
                        aria-label={t(isOpen ? "aof.opp.hide" : "aof.opp.show", { nick: p.nickname })}
                        onClick={() => setOpen(isOpen ? null : id)}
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
                    <tr className="aof-opp-open">
                      <td colSpan={6}>
                        <OpponentDetail player={p} />
                      </td>
                    </tr>
                  )}
                </Fragment>
              );
            })}
          </tbody>
        </table>
      </div>
    );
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

function EmptyBox() {
  const { t } = useI18n();
  return (
    <div className="card">
      <div className="empty">
        <Zap size={28} aria-hidden="true" />
        <h2 className="empty-title">{t("aof.empty.t")}</h2>
        <p>{t("aof.empty.d")}</p>
        <button type="button" className="btn primary" onClick={() => go("collect")}>
          {t("aof.empty.collect")}
        </button>
        <button type="button" className="btn" onClick={() => go("collect/zip")}>
          <Database size={14} aria-hidden="true" />
          {t("aof.empty.zip")}
        </button>
      </div>
    </div>
  );
}

function SummaryBody({ summary, filters }: { summary: AofSummary; filters: AofFilters }) {
  const { t } = useI18n();
  const positions = Object.keys(summary.by_position).sort(comparePositions);
  const spots = orderSpotKeys(Object.keys(summary.by_spot));
  const stakes = Object.keys(summary.by_stake).sort(stakeOrder);
  return (
    <>
      <SummaryStrip total={summary.total} />
      <div className="aof-two">
        <ChartCard chart={summary.chart} />
        <TitledCard id="aof-pos-title" title={t("aof.by_position")}>
          <BlockTable
            firstHead={t("aof.col.position")}
            rows={positions.map((p) => ({ key: p, label: p === "None" ? "?" : p, block: summary.by_position[p] }))}
          />
        </TitledCard>
      </div>
      <TitledCard id="aof-spot-title" title={t("aof.by_spot")} sub={t("aof.by_spot_sub")}>
        <BlockTable
          firstHead={t("aof.col.spot")}
          rows={spots.map((k) => ({ key: k, label: spotLabel(t, parseAofSpot(k)), block: summary.by_spot[k] }))}
        />
      </TitledCard>
      <Deviations summary={summary} />
      <div className="aof-two">
        <TitledCard id="aof-stake-title" title={t("aof.by_stake")}>
          <BlockTable
            firstHead={t("aof.col.stake")}
            usd
            rows={stakes.map((s) => ({ key: s, label: s, block: summary.by_stake[s] }))}
          />
        </TitledCard>
        <PoolCard pool={summary.pool} />
      </div>
      <Opponents stake={filters.stake} />
    </>
  );
}

export function AofPage() {
  const i18n = useI18n();
  const { t } = i18n;
  const query = useRouteQuery();
  const filters = readAofFilters(query);
  const wrong = wrongAofFilters(query);
  const answer = useAofRequest("aof.summary", { ...filters }, normalizeAofSummary);
  const summary = answer.data;
  const filtered = filters.stake !== "" || filters.from !== "" || filters.to !== "";
  const anyFilter = filtered || wrong.length > 0;
  const hasHands = summary !== null && summary.total.hands > 0;

  const subtitle = [t("aof.subtitle")];
  if (summary !== null && hasHands && summary.from !== null && summary.to !== null) {
    subtitle.push(
      t("aof.span", {
        from: i18n.day(summary.from),
        to: i18n.day(summary.to),
        days: spanDays(summary.from, summary.to) ?? "",
      }),
    );
  }
  if (summary?.last_collected_at)
    subtitle.push(t("aof.last_collected", { when: i18n.when(summary.last_collected_at) }));
  // With a filter set the bar stays, whatever the answer, so that it can always be changed or cleared.
  const showFilters = anyFilter || (summary !== null && (hasHands || summary.stakes.length > 0));

  let body: ReactNode;
  if (answer.error !== null) body = <ErrorState code={answer.error} onRetry={answer.retry} />;
  else if (summary === null) body = <LoadingState />;
  else if (!hasHands) {
    body = filtered && summary.stakes.length > 0 ? <p className="card muted">{t("aof.no_match")}</p> : <EmptyBox />;
  } else body = <SummaryBody summary={summary} filters={filters} />;

  const busy = answer.loading && summary !== null;
  return (
    <div className={classNames("an-page aof-page", busy && "is-busy")} aria-busy={busy}>
      <PageHeader
        title={t("aof.title")}
        subtitle={subtitle.join(" · ")}
        actions={
          showFilters ? (
            <AofFiltersBar filters={filters} stakes={summary?.stakes ?? []} anySet={anyFilter} />
          ) : undefined
        }
      />
      <WrongFilters
        wrong={wrong.map((key) => ({ key, label: t(`aof.${key}`), value: query[key], kind: "date" }))}
        onDrop={() => navigate("aof", { ...filters })}
      />
      {body}
    </div>
  );
}
