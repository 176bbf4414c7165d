// The browser checks and the incident where the collect screen shows them:
// the incident block while the job waits for the user; the identity panel
// and the browser checklist in the setup view, the checklist only while the
// browser is not connected with an account and no identification runs.

import { collectView, useWorker } from "../../worker";
import { IdentityPanel, PreflightCard } from "../../widgets/browser";
import { IncidentBlock } from "./IncidentBlock";

export function CollectBrowserPanels() {
  const { state } = useWorker();
  const view = collectView(state);
  if (view === "needs_user" && state.job !== null) {
    return <IncidentBlock job={state.job} />;
  }
  if (view !== "setup") return null;
  const connected = state.browser.status === "connected" && state.account !== null;
  return (
    <>
      <IdentityPanel />
      {!connected && state.browser.status !== "identifying" && <PreflightCard />}
    </>
  );
}
