// The needs-you view: the job stopped and waits for the user. The incident
// block says what happened and how to fix it; this view adds the way to
// pause or stop the collection.

import { FolderOpen, Pause, Square } from "lucide-react";
import { PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { useRevealFolder } from "../../widgets";
import { useWorker, type CollectJob } from "../../worker";
import { originalsFolder } from "./flow";
import { IncidentBlock } from "./IncidentBlock";
import { useJobSubtitle } from "./useJobSubtitle";
import "./collect-flow.css";

export interface NeedsYouProps {
  job: CollectJob;
}

export function NeedsYou({ job }: NeedsYouProps) {
  const { t } = useI18n();
  const { state, call } = useWorker();
  const issue = job.issue;
  const subtitle = useJobSubtitle(job, "needs.subtitle", issue?.since);
  const reveal = useRevealFolder();
  if (issue === null || issue === undefined) return null;
  return (
    <div className="collect-page collect-needs">
      <PageHeader
        title={t("collect.title")}
        subtitle={subtitle}
        actions={
          <button type="button" className="btn" onClick={() => reveal(originalsFolder(state.dataRoot))}>
            <FolderOpen size={15} aria-hidden="true" />
            {t("needs.files")}
          </button>
        }
      />
      <IncidentBlock
        job={job}
        trailing={
          <>
            <button type="button" className="btn" onClick={() => void call("collect.pause", {})}>
              <Pause size={15} aria-hidden="true" />
              {t("needs.later")}
            </button>
            <button
              type="button"
              className="btn danger"
              onClick={() => void call("collect.cancel", { job_id: job.job_id })}
            >
              <Square size={15} aria-hidden="true" />
              {t("needs.stop")}
            </button>
            <span className="faint collect-tech">{t("needs.tech", { code: issue.error_code })}</span>
          </>
        }
      />
    </div>
  );
}
