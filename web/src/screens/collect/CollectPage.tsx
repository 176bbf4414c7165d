// The collect screen: shows the view of the current job (setup, run,
// needs-you or result) and remembers which finished job the user has
// acknowledged with "Collect more" while the screen stays open.

import { useState } from "react";
import type { Go } from "../../navigation";
import { useWorker } from "../../worker";
import { CollectResult } from "./CollectResult";
import { CollectRun } from "./CollectRun";
import { CollectSetup } from "./CollectSetup";
import { chooseView } from "./flow";
import { NeedsYou } from "./NeedsYou";

export interface CollectPageProps {
  go: Go;
}

export function CollectPage({ go }: CollectPageProps) {
  const { state } = useWorker();
  const [acknowledged, setAcknowledged] = useState<string | null>(null);
  const job = state.job;
  const view = chooseView(job, acknowledged);
  if (job === null || view === "setup") return <CollectSetup go={go} />;
  if (view === "needs_user") return <NeedsYou job={job} />;
  if (view === "result") return <CollectResult job={job} go={go} onAgain={() => setAcknowledged(job.job_id)} />;
  return <CollectRun job={job} go={go} />;
}
