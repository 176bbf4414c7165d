// The banners of the unfinished collections that the lead card does not
// offer, each with its resume button.

import { RotateCcw } from "lucide-react";
import { Banner } from "../../design";
import { useI18n } from "../../i18n";
import { useWorker } from "../../worker";
import type { ResumableEntry } from "./setup";

export function ResumableBanners({ jobs }: { jobs: readonly ResumableEntry[] }) {
  const i18n = useI18n();
  const { t } = i18n;
  const { call } = useWorker();
  return (
    <>
      {jobs.map((job) => (
        <Banner
          key={job.job_id}
          tone="accent"
          icon={<RotateCcw size={16} />}
          action={
            <button type="button" className="btn" onClick={() => void call("collect.resume", { job_id: job.job_id })}>
              {t("resumable.resume")}
            </button>
          }
        >
          <strong>{t("resumable.title")}</strong>
          {" · "}
          {t("resumable.body", {
            nick: job.account?.nickname || "—",
            from: i18n.day(job.params?.from),
            to: i18n.day(job.params?.to),
            imported: job.counters?.hands_imported ?? 0,
          })}
        </Banner>
      ))}
    </>
  );
}
