// When a spot was played, as the ICM screen shows it.

import type { useI18n } from "../../i18n";
import { MISSING, workerTimeText } from "../../widgets";
import type { IcmSpot } from "../../widgets/icm";

export function playedText(i18n: ReturnType<typeof useI18n>, spot: IcmSpot): string {
  return spot.played_at === "" ? MISSING : i18n.dateTime(workerTimeText(spot.played_at));
}
