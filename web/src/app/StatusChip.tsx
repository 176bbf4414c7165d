import { classNames, toneClass } from "../design";
import { useI18n } from "../i18n";
import { useLastWorkerEventOf, useWorker } from "../worker";
import type { Go } from "../navigation/router";
import { chipTicks, statusChipState } from "./status";
import { useNow } from "./useNow";

/** The worker's and the job's state in one line; a click opens the collect screen. */
export function StatusChip({ go }: { go: Go }) {
  const { state } = useWorker();
  // A retry wait counts down from its event, when that is the last one.
  const lastEvent = useLastWorkerEventOf("retry_scheduled");
  const i18n = useI18n();
  const now = useNow(chipTicks(state));
  const chip = statusChipState({ ...state, lastEvent }, i18n, now);
  return (
    <button
      type="button"
      className="status-chip"
      aria-live="polite"
      title={`${chip.title} · ${chip.sub}`}
      onClick={() => go("collect")}
    >
      <span className={classNames("dot", toneClass(chip.tone), chip.pulse && "pulse")} aria-hidden="true" />
      <span className="status-chip-text">
        <span className="status-chip-title">{chip.title}</span>
        <span className="status-chip-sub">{chip.sub}</span>
      </span>
    </button>
  );
}
