// The update prompt of the main layout: after the page's one automatic
// check finds a newer version, a modal alert offers to install it now.
// While it downloads, Cancel or Escape stops the download and closes it.

import { useEffect, useId, useLayoutEffect, useReducer, useRef } from "react";
import { useI18n } from "../../i18n";
import { isInShell } from "../../shell/presence";
import {
  PROMPT_START,
  ReleaseNotes,
  UpdateProgressLine,
  checkForUpdate,
  normalizeVersion,
  promptReducer,
  updateBusy,
  useUpdateInstall,
} from "../../widgets/update";
import { useWorker } from "../../worker";
import { automaticCheckDue, claimAutomaticCheck } from "./autoCheck";
import "../../widgets/update/update.css";

export function UpdatePrompt() {
  const { t } = useI18n();
  const { state } = useWorker();
  const [view, dispatch] = useReducer(promptReducer, PROMPT_START);
  const install = useUpdateInstall(dispatch);
  const titleId = useId();
  const bodyId = useId();
  const firstButton = useRef<HTMLButtonElement>(null);
  const busy = updateBusy(state);

  const due = automaticCheckDue({ loaded: state.loaded, fake: state.fake, inShell: isInShell() });
  useEffect(() => {
    if (!due || !claimAutomaticCheck()) return;
    // Nothing found and a failed check both leave the prompt hidden.
    checkForUpdate().then(
      (offer) => dispatch({ type: "checked", offer }),
      () => dispatch({ type: "check_failed" }),
    );
  }, [due]);

  // In the same commit as the dialog: Escape works as soon as it shows.
  const closable = view.kind === "available" || view.kind === "failed";
  const downloading = view.kind === "installing";
  useLayoutEffect(() => {
    if (!closable && !downloading) return;
    firstButton.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key !== "Escape") return;
      if (downloading) install.cancel();
      else dispatch({ type: "dismissed" });
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [closable, downloading, install]);

  if (view.kind === "hidden") return null;
  const dismiss = () => dispatch({ type: "dismissed" });

  return (
    <div className="confirm-backdrop">
      <div className="confirm" role="alertdialog" aria-modal="true" aria-labelledby={titleId} aria-describedby={bodyId}>
        <h2 id={titleId}>{t("update.title")}</h2>
        <div id={bodyId}>
          {view.kind === "available" && (
            <>
              <p>{t("update.found", { version: normalizeVersion(view.update.version) })}</p>
              <ReleaseNotes notes={view.update.notes} />
              {busy && <p className="upd-busy">{t("set.update_busy")}</p>}
            </>
          )}
          {view.kind === "failed" && <p className="upd-error">{t("update.failed")}</p>}
          <UpdateProgressLine view={view} />
        </div>
        {view.kind === "available" && (
          <div className="actions">
            <button type="button" className="btn" ref={firstButton} onClick={dismiss}>
              {t("update.later")}
            </button>
            <button type="button" className="btn primary" disabled={busy} onClick={() => install.start(view.update)}>
              {t("update.now")}
            </button>
          </div>
        )}
        {view.kind === "installing" && (
          <div className="actions">
            <button type="button" className="btn" ref={firstButton} onClick={install.cancel}>
              {t("update.cancel")}
            </button>
          </div>
        )}
        {view.kind === "failed" && (
          <div className="actions">
            <button type="button" className="btn" ref={firstButton} onClick={dismiss}>
              {t("update.close")}
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
