// A seat of the replayer's table: the player (a link to his page), his
// position and stack, his HUD line, his cards, and the action he takes or
// is to take.

import type { CSSProperties } from "react";
import { navigateToItem } from "../../navigation";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { InlineCards, positionLabel, useNumberFormat } from "../../widgets";
import { actionText, capitalized, seatName, type ActionTextFormat } from "./actionText";
import type { HandSeat } from "./handRecord";
import { playerTypeLabel } from "./labels";
import { isMapped, isUnknownSeat, isVoluntary, type SeatState } from "./replay";

export interface ReplaySeatProps {
  seat: HandSeat;
  state: SeatState;
  format: ActionTextFormat;
  toAct: boolean;
  acting: boolean;
  style: CSSProperties;
}

export function ReplaySeat({ seat, state, format, toAct, acting, style }: ReplaySeatProps) {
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
