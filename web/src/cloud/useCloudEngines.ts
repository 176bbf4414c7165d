// Runs the two sync engines for the page while the worker store is loaded
// inside the desktop shell, and lets views read the running engines.

import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import { preferredLanguages, resolveLanguage } from "../i18n";
import type { Route } from "../navigation/routes";
import { isInShell } from "../shell/presence";
import { useWorker, useWorkerEvent } from "../worker";
import { cloudApi as defaultCloudApi, type CloudApi } from "./cloudApi";
import { cloudWorkerApi as defaultCloudWorkerApi, type CloudWorkerApi } from "./cloudWorkerApi";
import { CloudSync, INITIAL_CLOUD_SYNC_STATUS, type CloudSyncStatus } from "./CloudSync";
import { BACKUP_TRIGGER_EVENTS, SYNC_TICK_MS } from "./constants";
import { INITIAL_NOTES_SYNC_STATUS, NotesSync, type NotesSyncStatus } from "./NotesSync";
import type { Sleep } from "./retry";
import { SCREEN_NAMES } from "./screenNames";
import { appBuildNumber } from "../lib/buildNumber";

// The running engines and the page-wide copies of the settings they read.
let runningSync: CloudSync | null = null;
let runningNotes: NotesSync | null = null;
const engineListeners = new Set<() => void>();
let telemetryCopy = false;
let localeCopy = "en";

function setEngines(sync: CloudSync | null, notes: NotesSync | null): void {
  runningSync = sync;
  runningNotes = notes;
  for (const listener of [...engineListeners]) listener();
}

function subscribeEngines(listener: () => void): () => void {
  engineListeners.add(listener);
  return () => {
    engineListeners.delete(listener);
  };
}

/** The running account engine, for code outside views. */
export function currentCloudSync(): CloudSync | null {
  return runningSync;
}

/** The running notes engine, for code outside views. */
export function currentNotesSync(): NotesSync | null {
  return runningNotes;
}

export interface CloudEngineOptions {
  inShell?: () => boolean;
  api?: CloudApi;
  workerApi?: CloudWorkerApi;
  now?: () => number;
  sleep?: Sleep;
  appBuild?: string;
}

/** Runs both engines for the page; called once by the frame. */
export function useCloudEngines(route: Route, loaded: boolean, options: CloudEngineOptions = {}): void {
  const { state } = useWorker();
  // The collaborators are fixed for the life of the component.
  const [deps] = useState(() => ({
    inShell: options.inShell ?? isInShell,
    api: options.api ?? defaultCloudApi,
    workerApi: options.workerApi ?? defaultCloudWorkerApi,
    now: options.now ?? Date.now,
    sleep: options.sleep,
    appBuild: options.appBuild ?? appBuildNumber,
  }));
  const telemetry = state.settings?.telemetry === true;
  const language = state.settings?.language;
  const inShell = deps.inShell();

  useEffect(() => {
    telemetryCopy = telemetry;
    localeCopy = resolveLanguage(language, preferredLanguages());
  }, [telemetry, language]);

  useEffect(() => {
    if (!loaded || !inShell) return;
    const { api, workerApi, now } = deps;
    const installationId = () => workerApi.installationId();
    const sync = new CloudSync({
      now,
      installationId,
      telemetryOn: () => telemetryCopy,
      appBuild: deps.appBuild,
      locale: () => localeCopy,
      me: (id) => api.me(id),
      ping: (id, build, locale) => api.ping(id, build, locale),
      takeEvents: (max) => workerApi.takeEvents(max),
      sendEvents: (id, events) => api.sendEvents(id, events),
      ackEvents: (ids) => workerApi.ackEvents(ids),
      prepareBackup: (n) => workerApi.prepareBackup(n),
      upload: (id, path) => api.upload(id, path),
      ackBackup: (batchId, results, account) => workerApi.ackBackup(batchId, results, account),
      sleep: deps.sleep,
    });
    const notes = new NotesSync({
      now,
      installationId,
      list: (id) => api.notesRequests(id),
      local: () => workerApi.notesRequests(),
      download: (id, requestId, dest) => api.notesDownload(id, requestId, dest),
      importFiles: (files, requestId) => workerApi.notesImport(files, requestId),
    });
    setEngines(sync, notes);
    const tick = () => {
      void sync.tick();
      void notes.tick();
    };
    tick();
    const timer = setInterval(tick, SYNC_TICK_MS);
    return () => {
      clearInterval(timer);
      sync.stop();
      notes.stop();
      if (runningSync === sync) setEngines(null, runningNotes === notes ? null : runningNotes);
      else if (runningNotes === notes) setEngines(runningSync, null);
    };
  }, [loaded, inShell, deps]);

  useEffect(() => {
    if (!loaded || !inShell || !telemetry) return;
    deps.workerApi.record("screen_opened", { screen: SCREEN_NAMES[route] }).catch(() => {});
  }, [route, loaded, inShell, telemetry, deps]);

  useWorkerEvent((event) => {
    if (BACKUP_TRIGGER_EVENTS.has(event.event_code)) currentCloudSync()?.requestBackup();
  });
}

function useEngineStatus<S>(
  engine: { subscribe(listener: (s: S) => void): () => void; getStatus(): S } | null,
  initial: S,
): S {
  const subscribe = useCallback(
    (listener: () => void) => (engine === null ? () => {} : engine.subscribe(listener)),
    [engine],
  );
  return useSyncExternalStore(subscribe, () => (engine === null ? initial : engine.getStatus()));
}

/** The running account engine and its status (the initial one while none runs). */
export function useCloudSync(): { sync: CloudSync | null; status: CloudSyncStatus } {
  const sync = useSyncExternalStore(subscribeEngines, currentCloudSync);
  return { sync, status: useEngineStatus(sync, INITIAL_CLOUD_SYNC_STATUS) };
}

/** The running notes engine and its status (the initial one while none runs). */
export function useNotesSync(): { sync: NotesSync | null; status: NotesSyncStatus } {
  const sync = useSyncExternalStore(subscribeEngines, currentNotesSync);
  return { sync, status: useEngineStatus(sync, INITIAL_NOTES_SYNC_STATUS) };
}
