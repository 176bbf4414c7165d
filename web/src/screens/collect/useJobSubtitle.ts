// The subtitle of a job's header, shared by the run and needs-you views.

import { useI18n } from "../../i18n";
import type { CollectJob } from "../../worker";
import { jobSubtitleArgs, modeKey } from "./flow";

/** The subtitle of a job's header from a key of the form of `run.subtitle`. */
export function useJobSubtitle(job: CollectJob, key: string, at: unknown): string {
  const { t, day, time } = useI18n();
  const atText = typeof at === "string" || typeof at === "number" ? time(at) : "";
  return t(key, jobSubtitleArgs(job, t(modeKey(job.mode)), day, atText));
}
