// "What to act on": opponents who need a note, opponents met recently and
// the easiest to exploit, each a tile that opens its view of the list.

import { StickyNote } from "lucide-react";
import { useAnalysis, useNotesStatus } from "../../analysis";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { itemHref, routeHref } from "../../navigation";
import { EXPLOIT_TYPES, PlayerTypeChip, noteGrowth, percentText, type ExploitType } from "../../widgets/opponents";
import {
  EXPLOIT_MIN_HANDS,
  NO_NOTE_ROWS,
  RECENT_DAYS,
  RECENT_MIN_HANDS,
  activeTile,
  exploitViewQuery,
  recentLead,
  recentViewQuery,
  type PlayersRouteQuery,
} from "./listQuery";
import type { PlayersAnswer } from "./types";

/** Names shown per tile. */
const TILE_NAMES = 3;

export interface OpponentLeadTilesProps {
  query: PlayersRouteQuery;
  /** Replaces the list's query with a tile's view. */
  onView: (query: Record<string, string>) => void;
}

export function OpponentLeadTiles({ query, onView }: OpponentLeadTilesProps) {
  const { t } = useI18n();
  const active = activeTile(query);
  return (
    <section className="pl-lead" aria-label={t("pl.lead.label")}>
      <h2 className="section-label">{t("pl.lead.label")}</h2>
      <div className="pl-lead-tiles">
        <NotesTile active={active === "notes"} />
        <RecentTile pressed={active === "recent"} onView={onView} />
        <ExploitTile active={active} onView={onView} />
      </div>
    </section>
  );
}

/** Marked while the list shows the opponents without a note. */
function NotesTile({ active }: { active: boolean }) {
  const { t } = useI18n();
  const status = useNotesStatus();
  const due = status?.due ?? [];
  return (
    <article className={classNames("card pl-tile", active && "is-on")} aria-current={active ? "true" : undefined}>
      <h3 className="pl-tile-title">{t("pl.lead.notes")}</h3>
      <div className="pl-tile-count num">
        {status === null ? "…" : (status.due_new ?? 0) + (status.due_refresh ?? 0)}
      </div>
      {status !== null && (
        <p className="pl-tile-sub muted">
          {t("pl.lead.notes_sub", { n: status.min_hands, pct: percentText(status.growth) })}
        </p>
      )}
      {status !== null && due.length === 0 && <p className="pl-tile-sub muted">{t("pl.lead.notes_none")}</p>}
      <ul className="pl-tile-names">
        {due.slice(0, TILE_NAMES).map((row) => {
          const growth = noteGrowth(row);
          return (
            <li key={String(row.player_id)}>
              <a className="link" href={itemHref("players", row.player_id)}>
                {row.nickname}
              </a>
              <span className="muted num">
                {growth !== null ? `+${percentText(growth)}` : t("pl.lead.hands", { n: row.hands ?? 0 })}
              </span>
            </li>
          );
        })}
      </ul>
      <a className="btn pl-tile-action" href={routeHref("ainotes")}>
        {t("pl.lead.notes_show")}
      </a>
    </article>
  );
}

function RecentTile({ pressed, onView }: { pressed: boolean; onView: OpponentLeadTilesProps["onView"] }) {
  const { t, day } = useI18n();
  const answer = useAnalysis<PlayersAnswer>(
    "players",
    { min_hands: String(RECENT_MIN_HANDS), sort: "last_seen", dir: "desc", page: 1, size: NO_NOTE_ROWS },
    { scoped: false },
  );
  const items = answer.data?.items ?? [];
  const lead = recentLead(items, answer.data?.total ?? 0);
  const sub =
    answer.data === null
      ? null
      : lead.cutoff !== null && lead.newest !== null
        ? t("pl.lead.recent_sub", { d: RECENT_DAYS, from: day(lead.cutoff), to: day(lead.newest), n: RECENT_MIN_HANDS })
        : t("pl.lead.recent_sub_none");
  return (
    <article className="card pl-tile">
      <h3 className="pl-tile-title">{t("pl.lead.recent")}</h3>
      <div className="pl-tile-count num">
        {answer.data === null ? "…" : `${lead.rows.length}${lead.more ? "+" : ""}`}
      </div>
      {sub !== null && <p className="pl-tile-sub muted">{sub}</p>}
      <ul className="pl-tile-names">
        {lead.rows.slice(0, TILE_NAMES).map((row) => (
          <li key={String(row.id)}>
            <a className="link" href={itemHref("players", row.id)}>
              {row.nickname}
            </a>
            {row.has_notes && <StickyNote size={12} aria-label={t("pl.has_notes")} />}
            <PlayerTypeChip type={row.type} />
          </li>
        ))}
      </ul>
      {lead.rows.length > 0 && (
        <button
          type="button"
          className="btn pl-tile-action"
          aria-pressed={pressed}
          onClick={() => onView(recentViewQuery())}
        >
          {t("pl.lead.recent_show")}
        </button>
      )}
    </article>
  );
}

function ExploitTile({ active, onView }: { active: string | null; onView: OpponentLeadTilesProps["onView"] }) {
  const { t } = useI18n();
  return (
    <article className="card pl-tile">
      <h3 className="pl-tile-title">{t("pl.lead.exploit")}</h3>
      <p className="pl-tile-sub muted">{t("pl.lead.exploit_sub", { n: EXPLOIT_MIN_HANDS })}</p>
      <ul className="pl-tile-exploits">
        {EXPLOIT_TYPES.map((type) => (
          <ExploitLine key={type} type={type} pressed={active === type} onView={onView} />
        ))}
      </ul>
    </article>
  );
}

function ExploitLine({
  type,
  pressed,
  onView,
}: {
  type: ExploitType;
  pressed: boolean;
  onView: OpponentLeadTilesProps["onView"];
}) {
  const { t } = useI18n();
  const answer = useAnalysis<PlayersAnswer>(
    "players",
    { min_hands: String(EXPLOIT_MIN_HANDS), type, sort: "hands", dir: "desc", page: 1, size: 3 },
    { scoped: false },
  );
  const total = answer.data?.total;
  if (total === 0) return null;
  const first = answer.data?.items[0]?.nickname;
  return (
    <li>
      <button
        type="button"
        className={classNames("pl-exploit", pressed && "is-on")}
        aria-pressed={pressed}
        disabled={answer.data === null}
        title={t(`pl.lead.tip.${type}`)}
        onClick={() => onView(exploitViewQuery(type))}
      >
        <PlayerTypeChip type={type} />
        {answer.data !== null && (
          <>
            <span className="num">{t("pl.lead.people", { count: total ?? 0 })}</span>
            {first !== undefined && <span className="muted pl-exploit-eg">{t("pl.lead.eg", { name: first })}</span>}
          </>
        )}
      </button>
    </li>
  );
}
