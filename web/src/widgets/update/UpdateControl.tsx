// The version row's update control in Settings: check for updates, then
// install an offered one. Shown only inside the desktop shell.

import { useReducer } from "react";
import { useI18n } from "../../i18n";
import { isInShell } from "../../shell/presence";
import { useWorker } from "../../worker";
import { updateBusy } from "./busy";
import { ReleaseNotes } from "./ReleaseNotes";
import { CONTROL_START, controlReducer } from "./state";
import { UpdateProgressLine } from "./UpdateProgressLine";
import { checkForUpdate } from "./updater";
import { useUpdateInstall } from "./useUpdateInstall";
import { normalizeVersion } from "./version";
import "./update.css";

export function UpdateControl() {
  if (!isInShell()) return null;
  return <ShellUpdateControl />;
}

function ShellUpdateControl() {
  const { t } = useI18n();
  const { state } = useWorker();
  const [view, dispatch] = useReducer(controlReducer, CONTROL_START);
  const install = useUpdateInstall(dispatch);
  const busy = updateBusy(state);

  const check = () => {
    dispatch({ type: "check_started" });
    checkForUpdate().then(
      (offer) => dispatch({ type: "checked", offer }),
      () => dispatch({ type: "check_failed" }),
    );
  };
  const checkLink = (
    <button type="button" className="link" onClick={check}>
      {t("set.update_check")}
    </button>
  );

  switch (view.kind) {
    case "checking":
      return (
        <div className="upd-control" role="status">
          {t("set.update_checking")}
        </div>
      );
    case "available":
      return (
        <div className="upd-control">
          <p>{t("set.update_found", { version: normalizeVersion(view.update.version) })}</p>
          <ReleaseNotes notes={view.update.notes} />
          <div className="upd-install">
            <button
              type="button"
              className="btn primary"
              disabled={busy}
              title={busy ? t("set.update_busy") : undefined}
              onClick={() => install.start(view.update)}
            >
              {t("set.update_install")}
            </button>
            {busy && <span className="upd-busy">{t("set.update_busy")}</span>}
          </div>
        </div>
      );
    case "latest":
      return (
        <div className="upd-control">
          <p>{t("set.update_latest")}</p>
          {checkLink}
        </div>
      );
    case "failed":
      return (
        <div className="upd-control">
          <p className="upd-error" role="alert">
            {t("set.update_failed")}
          </p>
          {checkLink}
        </div>
      );
    case "installing":
    case "restarting":
      return (
        <div className="upd-control">
          <UpdateProgressLine view={view} />
        </div>
      );
    default:
      return <div className="upd-control">{checkLink}</div>;
  }
}
