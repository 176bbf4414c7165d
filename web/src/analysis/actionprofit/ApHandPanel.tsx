// The hero's decisions in one hand with what each won (Action Profit), beside
// the replayer: a row marks the replayer's next action and moves it there.

import { actionProfitHandRoute } from "../routes";
import { useAnalysis } from "../useAnalysis";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { SignedNumber, useNumberFormat } from "../../widgets";
import { decisionLabel, streetName } from "../../widgets/actionprofit";

export interface ApHandDecision {
  seq: number;
  seat: number;
  street: string;
  act: string;
  tag?: string | null;
  size_pct?: number | null;
  spot?: string | null;
  inv_before_bb?: number | null;
  inv_from_bb?: number | null;
  collected_bb?: number | null;
  ap_bb?: number | null;
  net_bb?: number | null;
}

export interface ApHandAnswer {
  state?: "excluded" | "not_built" | (string & {});
  reason?: string | null;
  decisions?: ApHandDecision[] | null;
}

/** What the panel needs of the hand: its id and which seats are the hero's. */
export interface ApPanelHand {
  id: string;
  seats: ReadonlyArray<{ seat: number; is_hero?: boolean }>;
}

/** What the panel needs of the replayer: its steps (with the action each plays), where it stands, and a way to move. */
export interface ApPanelReplay {
  steps: ReadonlyArray<{ act?: { seq: number } | null }>;
  k: number;
  go: (k: number) => void;
}

export function nextActionSeq(replay: ApPanelReplay): number | null {
  return replay.steps[replay.k + 1]?.act?.seq ?? null;
}

/** The step just before the action `seq`, or null when the replayer has no such action. */
export function stepBefore(replay: ApPanelReplay, seq: number): number | null {
  const index = replay.steps.findIndex((step) => step.act?.seq === seq);
  return index < 0 ? null : Math.max(0, index - 1);
}

export function ApHandPanel({ hand, replay }: { hand: ApPanelHand; replay: ApPanelReplay }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const answer = useAnalysis<ApHandAnswer>(actionProfitHandRoute(hand.id), {}, { scoped: false });
  const data = answer.data;
  if (data === null) return null;
  if (data.state === "excluded") {
    return (
      <p className="card ap-hr-note muted" role="note">
        {t("ap.hr.excluded", { reason: t(`ap.reason.${data.reason || "UNKNOWN_ACTION"}`) })}
      </p>
    );
  }
  if (data.state === "not_built") {
    return (
      <p className="card ap-hr-note muted" role="note">
        {t("ap.hr.not_built")}
      </p>
    );
  }
  const heroSeats = new Set(hand.seats.filter((seat) => seat.is_hero).map((seat) => seat.seat));
  const all = Array.isArray(data.decisions) ? data.decisions : [];
  const decisions = all.filter((decision) => heroSeats.has(decision.seat));
  if (decisions.length === 0) return null;
  const next = nextActionSeq(replay);
  return (
    <section className="card ap-hand" aria-labelledby="ap-hr-title">
      <h2 id="ap-hr-title" className="card-title">
        {t("ap.hr.title")}
      </h2>
      <p className="muted">{t("ap.hr.sub")}</p>
      <table className="dtable ap-hand-table">
        <thead>
          <tr>
            <th>{t("ap.hr.col.decision")}</th>
            <th className="r">{t("ap.hr.col.before")}</th>
            <th className="r">{t("ap.hr.col.from")}</th>
            <th className="r">{t("ap.hr.col.collected")}</th>
            <th className="r">{t("ap.hr.col.ap")}</th>
          </tr>
        </thead>
        <tbody>
          {decisions.map((decision) => {
            const target = stepBefore(replay, decision.seq);
            const size =
              decision.act === "bet" && typeof decision.size_pct === "number"
                ? ` ${format.int(decision.size_pct)}%`
                : "";
            return (
              <tr
                key={decision.seq}
                className={classNames("row-click", decision.seq === next && "is-current")}
                aria-current={decision.seq === next ? "step" : undefined}
                title={t("ap.hr.jump")}
                tabIndex={0}
                onClick={() => target !== null && replay.go(target)}
                onKeyDown={(event) => {
                  if ((event.key === "Enter" || event.key === " ") && target !== null) {
                    event.preventDefault();
                    replay.go(target);
                  }
                }}
              >
                <td>
                  <span className="ap-street">{streetName(decision.street)}</span>{" "}
                  {decisionLabel(t, decision.act, decision.tag)}
                  {size}
                  {decision.spot && <span className="faint"> · {t(`ap.spot.${decision.spot}`)}</span>}
                </td>
                <td className="r num">{format.one(decision.inv_before_bb)}</td>
                <td className="r num">{format.one(decision.inv_from_bb)}</td>
                <td className="r num">{format.one(decision.collected_bb)}</td>
                <td className="r num">
                  <SignedNumber v={decision.ap_bb} digits={2} />
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
      <p className="muted ap-hr-net">{t("ap.hr.net", { net: format.signed(decisions[0].net_bb, 2) })}</p>
    </section>
  );
}
