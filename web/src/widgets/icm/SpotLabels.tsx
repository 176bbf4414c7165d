// The short labels of an ICM spot: the stage chip, the players left and the
// verdict pill.

import "./icm-spot.css";
import { useI18n } from "../../i18n";
import { MISSING, useNumberFormat } from "../format";
import { classNames } from "../../design";
import { verdictTone, type IcmSpot } from "./icmSpot";

export function StageChip({ spot }: { spot: Pick<IcmSpot, "stage" | "players_left_exact"> }) {
  const { t } = useI18n();
  if (spot.stage === null) return <span className="faint">{MISSING}</span>;
  const exact = spot.players_left_exact;
  return (
    <span
      className={classNames("icm-stage", spot.stage)}
      title={exact ? t(`icm.stage.${spot.stage}`) : t("icm.approx")}
    >
      {t(`icm.stage_short.${spot.stage}`)}
      {!exact && " ≈"}
    </span>
  );
}

/** "12 left" or "≈12 left · 9 paid"; nothing without a count. */
export function playersLeftText(
  spot: Pick<IcmSpot, "players_left" | "players_left_exact" | "paid">,
  t: ReturnType<typeof useI18n>["t"],
  int: (v: number) => string,
): string | null {
  if (spot.players_left === null) return null;
  const n = `${spot.players_left_exact ? "" : "≈"}${int(spot.players_left)}`;
  return spot.paid === null ? t("icm.left", { n }) : t("icm.left_paid", { n, paid: int(spot.paid) });
}

export function PlayersLeft({ spot }: { spot: IcmSpot }) {
  const { t } = useI18n();
  const { int } = useNumberFormat();
  const text = playersLeftText(spot, t, int);
  return text === null ? null : <span className="icm-left muted">{text}</span>;
}

export function VerdictPill({ spot }: { spot: Pick<IcmSpot, "verdict"> }) {
  const { t } = useI18n();
  if (spot.verdict === null) return <span className="pill neutral">{MISSING}</span>;
  return <span className={classNames("pill", verdictTone(spot.verdict))}>{t(`icm.verdict.${spot.verdict}`)}</span>;
}
