// One opponent: statistics against the pool, the automatic profile, the
// player's note and tags, results by position, shown hands, showdowns, his
// Action Profit, the hands against the hero and the identification evidence.

import "./players.css";
import { Swords, UserX } from "lucide-react";
import { ErrorState, LoadingState, playerProfileRoute, playerRoute, useAnalysis } from "../../analysis";
import { ApPlayerCard } from "../../analysis/actionprofit";
import { PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { routeHref } from "../../navigation";
import { StatStrip, useNumberFormat, type StripItem } from "../../widgets";
import { PlayerTypeChip } from "../../widgets/opponents";
import { AutoProfileCard } from "./AutoProfileCard";
import { NoteCard } from "./NoteCard";
import { appendNoteText } from "./noteRules";
import { ByPositionTable } from "./ByPositionTable";
import { EvidenceCard } from "./EvidenceCard";
import { ShowdownsTable, VsHeroTable } from "./PlayerHands";
import { ShownGrid } from "./ShownGrid";
import { stripRow, type ProfileAnswer, type StripKey } from "./profile";
import type { PlayerAnswer, PlayersAnswer } from "./types";
import { useNoteEditor } from "./useNoteEditor";

const OPPONENT_ID = /^\d+$/;
/** The worker's answers for an opponent it does not know. */
const NOT_FOUND_CODES: ReadonlySet<string> = new Set(["not found", "HTTP_404"]);

/**
 * The opponent id of a route as the worker writes it (no leading zeros), or
 * null when it is not a number.
 */
export function opponentIdOf(routeId: string): string | null {
  return OPPONENT_ID.test(routeId) ? routeId.replace(/^0+(?=\d)/, "") : null;
}

export function PlayerPage({ id: routeId }: { id: string }) {
  const { t } = useI18n();
  const id = opponentIdOf(routeId);
  const answer = useAnalysis<PlayerAnswer>(id !== null ? playerRoute(id) : null, {}, { scoped: false });
  const player = answer.data !== null && String(answer.data.id) === id ? answer.data : null;

  if (id === null || answer.error !== null || player === null) {
    const unknown = id === null || (answer.error !== null && NOT_FOUND_CODES.has(answer.error));
    const body = unknown ? (
      <UnknownOpponent />
    ) : answer.error !== null ? (
      <ErrorState code={answer.error} />
    ) : (
      <LoadingState />
    );
    return (
      <div className="an-page player-page">
        <PageHeader
          title={t("pl.title")}
          crumbs={[{ label: t("pl.title"), href: routeHref("players") }, { label: routeId }]}
        />
        {body}
      </div>
    );
  }
  return <PlayerView key={id} player={player} />;
}

function UnknownOpponent() {
  const { t } = useI18n();
  return (
    <div className="card">
      <div className="empty">
        <UserX size={28} aria-hidden="true" />
        <p role="status">{t("pl.unknown")}</p>
        <a className="btn" href={routeHref("players")}>
          {t("pl.unknown_back")}
        </a>
      </div>
    </div>
  );
}

function PlayerView({ player }: { player: PlayerAnswer }) {
  const { t, day } = useI18n();
  const format = useNumberFormat();
  const id = String(player.id);
  const profile = useAnalysis<ProfileAnswer>(playerProfileRoute(id), {}, { scoped: false });
  const pool = useAnalysis<PlayersAnswer>("players", { min_hands: 1, size: 1 }, { scoped: false });
  const editor = useNoteEditor(player);
  const poolSize = typeof pool.data?.total === "number" ? pool.data.total : null;

  const strip: Array<{ key: StripKey; label: string }> = [
    { key: "vpip", label: t("pl.stat.vpip") },
    { key: "pfr", label: t("pl.stat.pfr") },
    { key: "three_bet", label: t("pl.stat.three_bet") },
    { key: "fold_to_3bet", label: t("pl.stat.fold_to_3bet") },
    { key: "cbet", label: t("pl.stat.cbet") },
    { key: "fold_to_cbet", label: t("pl.stat.fold_to_cbet") },
    { key: "af", label: t("pl.stat.af") },
    { key: "wtsd", label: t("pl.stat.wtsd") },
  ];
  const items: StripItem[] = strip.map(({ key, label }) => {
    const stat = player.stats?.[key];
    const row = stripRow(profile.data, key);
    const n = t("an.n", { n: stat?.n ?? 0 });
    const unit = row?.unit ? ` ${row.unit}` : "%";
    return {
      label,
      value: key === "af" ? format.two(stat?.v) : format.one(stat?.v),
      sub: row !== null ? `${t("an.pool", { v: `${format.one(row.pool)}${unit}` })} · ${n}` : n,
    };
  });

  const copyToNotes = (proposal: string) => {
    const current = editor.editing ? editor.draft : editor.savedNote;
    editor.start(appendNoteText(current, proposal));
  };

  return (
    <div className="an-page player-page">
      <PageHeader
        title={
          <span className="pl-head-title">
            {player.nickname}
            {player.brand && <span className="pill">{player.brand}</span>}
            <PlayerTypeChip type={player.type} long />
          </span>
        }
        crumbs={[{ label: t("pl.title"), href: routeHref("players") }, { label: player.nickname || id }]}
        subtitle={t("pl.profile_sub", {
          hands: player.hands ?? 0,
          tours: player.tournaments ?? 0,
          last: player.last_seen ? day(player.last_seen.slice(0, 10)) : "—",
        })}
        actions={
          <a className="btn" href={routeHref("hands", { vs_player: id })}>
            <Swords size={14} aria-hidden="true" />
            <span>{t("pl.hands_with")}</span>
          </a>
        }
      />
      <section className="card" aria-label={t("pl.stats")}>
        <StatStrip items={items} />
      </section>
      <div className="pl-pair">
        <AutoProfileCard profile={profile.data} error={profile.error} poolSize={poolSize} onCopyToNotes={copyToNotes} />
        <NoteCard player={player} editor={editor} />
      </div>
      <div className="pl-pair">
        <ByPositionTable rows={player.by_position ?? []} />
        <ShownGrid cells={player.shown_grid ?? []} />
      </div>
      <ShowdownsTable rows={player.showdowns ?? []} />
      <ApPlayerCard playerId={id} />
      <VsHeroTable rows={player.vs_hero ?? []} />
      <EvidenceCard aliases={player.aliases ?? []} />
    </div>
  );
}
