// Pieces the update prompt and the update control share: starting an
// installation, the progress line and the release notes.

import { useMemo, useRef, type Dispatch } from "react";
import { useI18n } from "../../i18n";
import type { UpdateAction, UpdateView } from "./state";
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

/** "Downloading…", with the percentage once it is known, or "Restarting…". */
export function UpdateProgressLine({ view }: { view: UpdateView }) {
  const { t } = useI18n();
  if (view.kind === "restarting") {
    return (
      <p className="upd-progress" role="status">
        {t("set.update_restarting")}
      </p>
    );
  }
  if (view.kind !== "installing") return null;
  return (
    <div className="upd-progress" role="status">
      <p>{view.pct === null ? t("set.update_downloading") : t("set.update_progress", { pct: view.pct })}</p>
      <div
        className={view.pct === null ? "bar indeterminate" : "bar"}
        role="progressbar"
        aria-label={t("set.update_downloading")}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={view.pct ?? undefined}
      >
        <span style={view.pct === null ? undefined : { transform: `scaleX(${view.pct / 100})` }} />
      </div>
    </div>
  );
}

/** The release notes as plain text; nothing when there are none. */
export function ReleaseNotes({ notes }: { notes: string }) {
  if (notes.trim() === "") return null;
  return <p className="upd-notes">{notes}</p>;
}
