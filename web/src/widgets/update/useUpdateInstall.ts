// Starting and cancelling an update installation, shared by the update prompt
// and the update control.

import { useMemo, useRef, type Dispatch } from "react";
import type { UpdateAction } from "./state";
import { installUpdate, type UpdateOffer } from "./updater";

export interface UpdateInstall {
  /**
   * Starts installing `offer`, driving the view through installing,
   * restarting or failed. A second start while one is under way is ignored
   * (a double click must not download twice).
   */
  start(offer: UpdateOffer): void;
  /**
   * Asks the shell to stop the download under way. Once it has, the view gets
   * "cancelled" (the stopped installation is not a failure to show); an
   * installation that has already begun goes on.
   */
  cancel(): void;
}

export function useUpdateInstall(dispatch: Dispatch<UpdateAction>): UpdateInstall {
  const underWay = useRef<UpdateOffer | null>(null);
  // The shell's answer to a cancellation asked for during this installation.
  const cancelling = useRef<Promise<boolean> | null>(null);
  return useMemo(
    () => ({
      start(offer) {
        if (underWay.current !== null) return;
        underWay.current = offer;
        cancelling.current = null;
        dispatch({ type: "install_started" });
        installUpdate(
          offer,
          (pct) => dispatch({ type: "progress", pct }),
          () => dispatch({ type: "restarting" }),
        ).catch(async () => {
          const stopped = (await cancelling.current) ?? false;
          underWay.current = null;
          dispatch({ type: stopped ? "cancelled" : "install_failed" });
        });
      },
      cancel() {
        const offer = underWay.current;
        if (offer === null || cancelling.current !== null) return;
        const answer = offer.cancel().catch(() => false);
        cancelling.current = answer;
        void answer.then((stopped) => {
          if (stopped) dispatch({ type: "cancelled" });
          else if (cancelling.current === answer) cancelling.current = null;
        });
      },
    }),
    [dispatch],
  );
}
