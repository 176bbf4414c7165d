// The action log beside the replayer: street headings with their new cards
// and pot, one line per action up to the current step, and who is thinking.

import { useEffect, useRef, type ReactNode } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { InlineCards, positionLabel, useNumberFormat } from "../../widgets";
import { logEntries } from "./actionLog";
import { actionText, seatName } from "./actionText";
import type { HandRecord, HandSeat } from "./handRecord";
import { bigBlind, isUnknownSeat } from "./replay";
import { useActionFormat } from "./useActionFormat";
import type { Replay } from "./useReplay";

export interface ActionLogProps {
  hand: HandRecord;
  replay: Replay;
}

export function ActionLog({ hand, replay }: ActionLogProps) {
  const { t } = useI18n();
  const { one } = useNumberFormat();
  const format = useActionFormat(hand);
  const currentRef = useRef<HTMLButtonElement | null>(null);
  const listRef = useRef<HTMLOListElement | null>(null);
  const seats = new Map<number, HandSeat>(hand.seats.map((seat) => [seat.seat, seat]));
  const entries = logEntries(hand, replay.steps, replay.states, replay.k);
  const bb = bigBlind(hand);

  // Keeps the current line in view by scrolling the log alone, never the page around it.
  useEffect(() => {
    const list = listRef.current;
    const line = currentRef.current;
    if (list === null || line === null) return;
    const top = line.offsetTop;
    const bottom = top + line.offsetHeight;
    if (top < list.scrollTop) list.scrollTop = top;
    else if (bottom > list.scrollTop + list.clientHeight) list.scrollTop = bottom - list.clientHeight;
  }, [replay.k]);

  const stepButton = (step: number, className: string, children: ReactNode) => (
    <button
      type="button"
      ref={step === replay.k ? currentRef : undefined}
      className={classNames("hd-log-line", className, step === replay.k && "current")}
      aria-current={step === replay.k ? "step" : undefined}
      title={t("hd.r.go_step")}
      onClick={() => replay.go(step)}
    >
      {children}
    </button>
  );

  return (
    <ol className="hd-log" ref={listRef}>
      {entries.map((entry, index) => {
        switch (entry.kind) {
          case "reveal":
            return (
              <li key={index} className="hd-log-street">
                {stepButton(
                  entry.step,
                  "hd-log-heading",
                  <>
                    <span className="hd-log-code">{entry.street}</span>
                    <InlineCards cards={entry.cards} />
                    <span className="muted num">{t("hd.r.street_pot", { v: one(entry.pot / bb) })}</span>
                  </>,
                )}
              </li>
            );
          case "street":
            return (
              <li key={index} className="hd-log-street">
                <span className="hd-log-code">{entry.street}</span>
              </li>
            );
          case "antes":
            return <li key={index}>{stepButton(entry.step, "muted", t("hd.r.antes"))}</li>;
          case "action": {
            const seat = seats.get(entry.action.seat);
            const position =
              entry.action.street === "PREFLOP" && seat?.position ? ` (${positionLabel(seat.position)})` : "";
            return (
              <li key={index}>
                {stepButton(
                  entry.step,
                  classNames(seat?.is_hero === true && "hero", seat !== undefined && isUnknownSeat(seat) && "unknown"),
                  <>
                    <span className="hd-log-name">
                      {seatName(seat, t)}
                      {position}
                    </span>{" "}
                    <span>{actionText(entry.action, seat, format)}</span>
                  </>,
                )}
              </li>
            );
          }
          case "thinking":
            return (
              <li key={index} className="hd-log-thinking muted">
                {t("hd.r.thinking", { name: seatName(seats.get(entry.seat), t) })}
              </li>
            );
        }
      })}
    </ol>
  );
}
