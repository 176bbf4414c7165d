// The activity list beside the run view: the worker's latest activity
// events, newest first, and the way to the downloaded archives.

import { FolderOpen } from "lucide-react";
import { useI18n } from "../../i18n";
import { useRevealFolder } from "../../widgets";
import type { WorkerEvent } from "../../worker";
import { activityEntries, activityEventText, originalsFolder } from "./flow";

export interface RunActivityListProps {
  activity: readonly WorkerEvent[];
  dataRoot: string;
}

export function RunActivityList({ activity, dataRoot }: RunActivityListProps) {
  const { t, time, day } = useI18n();
  const reveal = useRevealFolder();
  const entries = activityEntries(activity);
  return (
    <aside className="card collect-activity">
      <h3 className="card-title">{t("activity.title")}</h3>
      {entries.length === 0 ? (
        <p className="muted">{t("activity.empty")}</p>
      ) : (
        <ul>
          {entries.map((event) => {
            const text = activityEventText(event, day);
            return (
              <li key={event.seq}>
                <span className="faint num">{time(event.ts)}</span>{" "}
                <span className={event.severity}>{text.key === null ? event.event_code : t(text.key, text.args)}</span>
              </li>
            );
          })}
        </ul>
      )}
      <button type="button" className="link" onClick={() => reveal(originalsFolder(dataRoot))}>
        <FolderOpen size={14} aria-hidden="true" />
        {t("activity.files")}
      </button>
    </aside>
  );
}
