// The replayer's table: seats around the felt, their bets, the dealer
// button, the pot and the board; and the controls under it.

import { ChevronLeft, ChevronRight, Pause, Play, SkipBack, SkipForward } from "lucide-react";
import { Fragment, type CSSProperties } from "react";
import { navigateToItem } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { CardFaces, InlineCards, positionLabel, useNumberFormat } from "../../widgets";
import { actionText, capitalized, seatName, type ActionTextFormat } from "./actionText";
import { cardsText } from "./cardsText";
import { streetName } from "./actionLog";
import type { HandRecord, HandSeat } from "./handRecord";
import { playerTypeLabel } from "./labels";
import {
  actingSeat,
  bigBlind,
  heroSeat,
  isMapped,
  isUnknownSeat,
  isVoluntary,
  seatOffset,
  seatPosition,
  seatToAct,
  shownPot,
  tableSize,
  type SeatState,
} from "./replay";
import type { Replay } from "./useReplay";

function placed(point: { x: number; y: number }): CSSProperties {
  return { left: `${point.x.toFixed(2)}%`, top: `${point.y.toFixed(2)}%` };
}

/** The formats the action texts of one hand are made with. */
export function useActionFormat(hand: HandRecord): ActionTextFormat {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  return { t, one, bb: bigBlind(hand), cardsText };
}

export interface ReplayTableProps {
  hand: HandRecord;
  replay: Replay;
}

export function ReplayTable({ hand, replay }: ReplayTableProps) {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  const format = useActionFormat(hand);
  const table = replay.states[replay.k];
  const bb = bigBlind(hand);
  const hero = heroSeat(hand);
  const size = tableSize(hand);
  const toAct = seatToAct(replay.steps, replay.k);
  const acting = actingSeat(replay.steps, replay.k);
  const button = hand.button_seat;

  return (
    <div className="hd-table-box">
      <div className="hd-felt" />
      {hand.seats.map((seat) => {
        const state = table.seats.get(seat.seat);
        if (state === undefined) return null;
        const offset = seatOffset(seat.seat, hero, size);
        return (
          <Fragment key={seat.seat}>
            <ReplaySeat
              seat={seat}
              state={state}
              format={format}
              toAct={toAct === seat.seat}
              acting={acting === seat.seat}
              style={placed(seatPosition(offset, size))}
            />
            {state.bet > 0 && (
              <span className="hd-bet num" style={placed(seatPosition(offset, size, 25, 23))}>
                {one(state.bet / bb)}
              </span>
            )}
          </Fragment>
        );
      })}
      {button !== null && button !== undefined && (
        <span
          className="hd-dealer"
          title={t("hd.r.dealer")}
          style={placed(seatPosition(seatOffset(button, hero, size), size, 30, 28, 0.32))}
        >
          D
        </span>
      )}
      <div className="hd-centre">
        <span className="hd-pot num">{t("hd.r.pot", { v: one(shownPot(hand, table, replay.k) / bb) })}</span>
        <CardFaces cards={table.board} size="sm" />
      </div>
    </div>
  );
}

interface ReplaySeatProps {
  seat: HandSeat;
  state: SeatState;
  format: ActionTextFormat;
  toAct: boolean;
  acting: boolean;
  style: CSSProperties;
}

function ReplaySeat({ seat, state, format, toAct, acting, style }: ReplaySeatProps) {
  const { t } = format;
  const hero = seat.is_hero === true;
  const name = seatName(seat, t);
  const opensPlayer =
    !hero &&
    seat.own !== true &&
    isMapped(seat) &&
    seat.player_id !== null &&
    seat.player_id !== undefined &&
    seat.player_id !== "";
  const last = state.last;
  const pillAction =
    last !== null && (isVoluntary(last) || last.kind.startsWith("posts") || last.kind === "collect") ? last : null;
  const showCards = typeof seat.cards === "string" && seat.cards !== "" && (hero || state.shown);

  return (
    <div
      className={classNames(
        "hd-seat",
        hero && "hero",
        state.folded && !acting && "folded",
        isUnknownSeat(seat) && "unknown",
        (toAct || acting) && "live",
      )}
      style={style}
    >
      <div className="hd-seat-name">
        {opensPlayer ? (
          <button
            type="button"
            className="link"
            title={t("hd.r.open_player", { name })}
            onClick={() => navigateToItem("players", String(seat.player_id))}
          >
            {name}
          </button>
        ) : (
          <span>{name}</span>
        )}
        {hero && <span className="muted"> {t("hd.r.you")}</span>}
      </div>
      <div className="hd-seat-meta num">
        <span>{positionLabel(seat.position ?? undefined)}</span>
        <span>{format.one(state.stack / format.bb)} bb</span>
      </div>
      <SeatHud seat={seat} />
      {showCards && <InlineCards cards={seat.cards ?? ""} />}
      {toAct ? (
        <span className="pill warn small">{t("hd.r.to_act")}</span>
      ) : (
        pillAction !== null && (
          <span
            className={classNames("pill small", acting ? "warn" : pillAction.kind === "collect" ? "good" : "neutral")}
          >
            {capitalized(actionText(pillAction, seat, format))}
          </span>
        )
      )}
    </div>
  );
}

function SeatHud({ seat }: { seat: HandSeat }) {
  const { t } = useI18n();
  const { int } = useNumberFormat();
  if (seat.is_hero === true || seat.own === true) return null;
  if (isUnknownSeat(seat)) return <div className="hd-hud faint">{t("hd.r.no_hud")}</div>;
  const hud = seat.hud;
  if (hud === null || hud === undefined) return null;
  const stats = [hud.stats?.vpip?.v, hud.stats?.pfr?.v, hud.stats?.three_bet?.v]
    .map((v) => int(v ?? undefined))
    .join("/");
  return (
    <div className="hd-hud faint" title={t("hd.r.hud_title")}>
      {t("hd.r.hud", { type: playerTypeLabel(t, hud.type ?? "unknown"), hands: hud.hands ?? 0, stats })}
    </div>
  );
}

export function ReplayControls({ replay }: { replay: Replay }) {
  const { t } = useI18n();
  const { steps, k, go, playing, toggle } = replay;
  const last = steps.length - 1;
  const street = steps[k]?.street ?? "PREFLOP";
  return (
    <div className="hd-controls" role="group" aria-label={t("hd.r.controls")}>
      <button
        type="button"
        className="btn"
        aria-label={t("hd.r.first")}
        title={t("hd.r.first")}
        disabled={k <= 0}
        onClick={() => go(0)}
      >
        <SkipBack size={15} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="btn"
        aria-label={t("hd.r.back")}
        title={t("hd.r.back")}
        disabled={k <= 0}
        onClick={() => go(k - 1)}
      >
        <ChevronLeft size={15} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="btn primary"
        aria-label={playing ? t("hd.r.pause") : t("hd.r.play")}
        title={playing ? t("hd.r.pause") : t("hd.r.play")}
        aria-pressed={playing}
        onClick={toggle}
      >
        {playing ? <Pause size={15} aria-hidden="true" /> : <Play size={15} aria-hidden="true" />}
      </button>
      <button
        type="button"
        className="btn"
        aria-label={t("hd.r.forward")}
        title={t("hd.r.forward")}
        disabled={k >= last}
        onClick={() => go(k + 1)}
      >
        <ChevronRight size={15} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="btn"
        aria-label={t("hd.r.last")}
        title={t("hd.r.last")}
        disabled={k >= last}
        onClick={() => go(last)}
      >
        <SkipForward size={15} aria-hidden="true" />
      </button>
      <span className="hd-step num" aria-live="polite">
        {t("hd.r.step", { street: streetName(street), k: k + 1, n: steps.length })}
      </span>
    </div>
  );
}
