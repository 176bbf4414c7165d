// A leak's track: its value against the target band, and the recent value
// beside it.

import { leakBoundText, leakUnit, leakValueText, type Leak } from "../../analysis/summary";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import { leakTrack } from "./reports";
import { statusTone } from "./leakTone";

export function LeakTrack({ leak, recent }: { leak: Leak; recent: Leak | null }) {
  const { t } = useI18n();
  const format = useNumberFormat();
  const layout = leakTrack(leak, recent);
  const unit = leakUnit(leak);
  return (
    <div
      className="rp-track"
      role="img"
      aria-label={t("rp.leak_track", {
        v: leakValueText(leak, leak.value, format),
        lo: leakBoundText(leak, leak.low, format),
        hi: leakBoundText(leak, leak.high, format) + unit,
      })}
    >
      <span
        className="rp-track-band"
        style={{ left: `${layout.low}%`, width: `${Math.max(0, layout.high - layout.low)}%` }}
      />
      {layout.recent !== null && <span className="rp-track-dot recent" style={{ left: `${layout.recent}%` }} />}
      {layout.value !== null && (
        <span className={classNames("rp-track-dot", statusTone(leak.status))} style={{ left: `${layout.value}%` }} />
      )}
    </div>
  );
}
