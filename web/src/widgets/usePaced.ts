// A value as the view shows it, with its fast changes paced (see lib/pacer).

import { useEffect, useState } from "react";
import { Pacer, realPaceTimer, type PaceTimer } from "../lib/pacer";

/**
 * `value` for the view to show. While `paced` is true (a progress line),
 * a new value is shown at most once every `intervalMs`, the latest one at
 * the end of each interval; an unpaced value (a result, a failure, nothing)
 * is shown at once and drops the progress still waiting.
 */
export function usePacedValue<T>(value: T, paced: boolean, intervalMs: number, timer: PaceTimer = realPaceTimer): T {
  const [shown, setShown] = useState(value);
  const [pacer] = useState(() => new Pacer<T>(setShown, intervalMs, timer));

  // An unpaced value is what a later progress line follows: never an older progress.
  if (!paced && shown !== value) setShown(value);

  useEffect(() => {
    if (paced) pacer.push(value);
    else pacer.cancel();
  }, [pacer, value, paced]);

  useEffect(() => () => pacer.cancel(), [pacer]);

  return paced ? shown : value;
}
