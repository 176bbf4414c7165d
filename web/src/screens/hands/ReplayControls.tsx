// The replayer's controls: to the start, back, play or pause, forward, to
// the end.

import { ChevronLeft, ChevronRight, Pause, Play, SkipBack, SkipForward } from "lucide-react";
import { useI18n } from "../../i18n";
import { streetName } from "./actionLog";
import type { Replay } from "./useReplay";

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
