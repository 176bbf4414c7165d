// Desktop notifications: a job that needs the user and a finished
// collection, each told once, and only while the window is in the
// background.

import { useEffectEvent, useLayoutEffect, useRef } from "react";
import { isInShell } from "../shell/presence";
import { incidentTextKeys, useI18n } from "../i18n";
import { useLastWorkerEventOf, useWorker } from "../worker";

/** Shows a desktop notification inside the shell, asking for permission first; nothing outside. */
export async function notifyDesktop(title: string, body: string): Promise<void> {
  if (!isInShell()) return;
  try {
    const { isPermissionGranted, requestPermission, sendNotification } = await import("../bindings/notification");
    let granted = await isPermissionGranted();
    if (!granted) granted = (await requestPermission()) === "granted";
    if (granted) sendNotification({ title, body });
  } catch {
    // Notifications that cannot be shown are skipped.
  }
}

function windowHasFocus(): boolean {
  return typeof document !== "undefined" && document.hasFocus();
}

/** Runs for the page's life; remembers the keys it has used so each notice is sent once. */
export function useDesktopNotifications(): void {
  const { state } = useWorker();
  const { t } = useI18n();
  // Reads the current language when a notice is sent; a language change is no new notice.
  const text = useEffectEvent((key: string, args?: Record<string, unknown>) => t(key, args));
  const used = useRef(new Set<string>());
  const notify = state.settings?.notify === true;
  const job = state.job;
  // The last event when it is a finished collection, else null: the frame
  // renders again only for those.
  const finished = useLastWorkerEventOf("job_finished");

  // Focus is judged in the commit that puts the change on screen: a passive
  // effect can run later, once the user has already seen the change in the
  // foreground and switched away, and would then tell it anyway.

  // A job that waits for the user.
  useLayoutEffect(() => {
    if (!notify || job === null || job.state !== "needs_user") return;
    const issue = job.issue;
    if (issue === null || issue === undefined) return;
    if (windowHasFocus()) return;
    const key = `${job.job_id}:${issue.incident_id}`;
    if (used.current.has(key)) return;
    used.current.add(key);
    void notifyDesktop(text("notify.needs_user"), text(incidentTextKeys(issue.message_key).title, issue.message_args));
  }, [job, job?.issue, notify]);

  // A finished collection.
  useLayoutEffect(() => {
    if (!notify || finished === null) return;
    const messageKey = finished.message_key;
    if (typeof messageKey !== "string" || messageKey === "") return;
    if (windowHasFocus()) return;
    const key = `finished:${finished.job_id ?? finished.seq}`;
    if (used.current.has(key)) return;
    used.current.add(key);
    void notifyDesktop(text("notify.finished"), text(messageKey, finished.message_args));
  }, [finished, notify]);
}
