// The replayer's controls: to the start, back, play or pause, forward, to
// the end.

import type { ReactNode } from "react";
import { ChevronLeft, ChevronRight, Pause, Play, SkipBack, SkipForward } from "lucide-react";
import { useI18n } from "../../i18n";
import { streetName } from "./actionLog";
import type { Replay } from "./useReplay";

/** One step button: its name is both its label and its tooltip. */
function StepButton({
  label,
  disabled,
  onClick,
  children,
}: {
  label: string;
  disabled: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button type="button" className="btn" aria-label={label} title={label} disabled={disabled} onClick={onClick}>
      {children}
    </button>
  );
}

export function ReplayControls({ replay }: { replay: Replay }) {
  const { t } = useI18n();
  const { steps, k, go, playing, toggle } = replay;
  const last = steps.length - 1;
  const street = steps[k]?.street ?? "PREFLOP";
  return (
    <div className="hd-controls" role="group" aria-label={t("hd.r.controls")}>
      <StepButton label={t("hd.r.first")} disabled={k <= 0} onClick={() => go(0)}>
        <SkipBack size={15} aria-hidden="true" />
      </StepButton>
      <StepButton label={t("hd.r.back")} disabled={k <= 0} onClick={() => go(k - 1)}>
        <ChevronLeft size={15} aria-hidden="true" />
      </StepButton>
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
      <StepButton label={t("hd.r.forward")} disabled={k >= last} onClick={() => go(k + 1)}>
        <ChevronRight size={15} aria-hidden="true" />
      </StepButton>
      <StepButton label={t("hd.r.last")} disabled={k >= last} onClick={() => go(last)}>
        <SkipForward size={15} aria-hidden="true" />
      </StepButton>
      <span className="hd-step num" aria-live="polite">
        {t("hd.r.step", { street: streetName(street), k: k + 1, n: steps.length })}
      </span>
    </div>
  );
}
