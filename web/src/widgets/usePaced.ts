// A value as the view shows it, with its fast changes paced (see lib/pacer).

import { useCallback, useEffect, useState } from "react";
import { Pacer, realPaceTimer, type PaceTimer } from "../lib/pacer";

/**
 * The value the view shows and its setter. A value for which `paced` is true
 * (a progress line) is shown at most once every `intervalMs`, the latest one
 * at the end of each interval, and changes no state before then: a stream of
 * them renders the view once per interval, not once per value. Any other
 * value (a result, a failure, nothing) is shown at once and drops the
 * progress still waiting. `paced` must keep its identity.
 */
export function usePacedState<T>(
  initial: T,
  paced: (value: T) => boolean,
  intervalMs: number,
  timer: PaceTimer = realPaceTimer,
): [T, (value: T) => void] {
  const [shown, setShown] = useState(initial);
  const [pacer] = useState(() => new Pacer<T>(setShown, intervalMs, timer));

  const set = useCallback(
    (value: T) => {
      if (paced(value)) {
        pacer.push(value);
        return;
      }
      pacer.cancel();
      setShown(value);
    },
    [pacer, paced],
  );

  useEffect(() => () => pacer.cancel(), [pacer]);

  return [shown, set];
}
