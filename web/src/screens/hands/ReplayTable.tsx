// The replayer's table: seats around the felt, their bets, the dealer
// button, the pot and the board.

import { Fragment, type CSSProperties } from "react";
import { useI18n } from "../../i18n";
import { CardFaces, useNumberFormat } from "../../widgets";
import type { HandRecord } from "./handRecord";
import { actingSeat, bigBlind, heroSeat, seatOffset, seatPosition, seatToAct, shownPot, tableSize } from "./replay";
import type { Replay } from "./useReplay";
import { ReplaySeat } from "./ReplaySeat";
import { useActionFormat } from "./useActionFormat";

function placed(point: { x: number; y: number }): CSSProperties {
  return { left: `${point.x.toFixed(2)}%`, top: `${point.y.toFixed(2)}%` };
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
