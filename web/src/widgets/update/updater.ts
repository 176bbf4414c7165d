// The page's side of a self-update: asking the shell's updater for a newer
// version, downloading and installing it with progress, recording the
// outcome with the worker, then stopping the worker and relaunching.

import { appBuildNumber } from "../../lib/buildNumber";
import { isInShell } from "../../shell/presence";
import { getTransport } from "../../worker";
import { progressPercent } from "./progress";
import { targetBuildNumber } from "./version";

/** Reports bytes received so far and the content length (null while unknown). */
export type ProgressListener = (received: number, total: number | null) => void;

/** An update the shell found. */
export interface UpdateOffer {
  /** The manifest's version text. */
  version: string;
  /** The release notes; "" when the manifest has none. */
  notes: string;
  /** Downloads, verifies and installs the update; rejects on any failure. */
  install(onProgress: ProgressListener): Promise<void>;
  /**
   * Stops the download of `install`: true when it was under way (`install`
   * then rejects and nothing changes), false when installing has begun.
   */
  cancel(): Promise<boolean>;
}

/** A worker request, as the transport makes it. */
export type WorkerRequest = (method: string, params: Record<string, unknown>) => Promise<unknown>;

/** A newer version from the update endpoint; null outside the shell and when there is none. */
export async function checkForUpdate(): Promise<UpdateOffer | null> {
  if (!isInShell()) return null;
  const { check } = await import("../../bindings/updater");
  const update = await check();
  if (update === null) return null;
  return {
    version: update.version,
    notes: update.notes ?? "",
    install: async (onProgress) => {
      let received = 0;
      let total: number | null = null;
      await update.downloadAndInstall((event) => {
        if (event.event === "Started") total = event.data.contentLength ?? null;
        if (event.event === "Progress") received += event.data.chunkLength;
        onProgress(received, total);
      });
    },
    cancel: () => update.cancel(),
  };
}

/** Stops the worker (the new version starts its own) and relaunches the program. */
export async function stopWorkerAndRelaunch(): Promise<void> {
  const { invoke } = await import("../../bindings/core");
  await invoke("worker_stop");
  const { relaunch } = await import("../../bindings/process");
  await relaunch();
}

function recordResult(request: WorkerRequest, toBuild: string, ok: boolean): Promise<unknown> {
  return Promise.resolve().then(() =>
    request("telemetry.record", {
      name: "update_result",
      props: { from_build: appBuildNumber, to_build: toBuild, ok },
    }),
  );
}

const transportRequest: WorkerRequest = (method, params) => getTransport().request(method, params);

export interface InstallSteps {
  /** Sends worker requests; the page's transport by default. */
  request?: WorkerRequest;
  /** What follows a recorded installation; stopping the worker and relaunching by default. */
  relaunch?: () => Promise<void>;
}

/**
 * Installs `offer`, passing whole percentages (null without a known length)
 * to `onPercent`. A failed installation is recorded with ok false and
 * rejects. After a successful one the result is recorded with ok true (a
 * failed record does not matter), `onRestarting` is called, and the worker
 * is stopped and the program relaunched; a failure there rejects too.
 */
export async function installUpdate(
  offer: UpdateOffer,
  onPercent: (pct: number | null) => void,
  onRestarting: () => void,
  steps: InstallSteps = {},
): Promise<void> {
  const request = steps.request ?? transportRequest;
  const toBuild = targetBuildNumber(offer.version);
  try {
    await offer.install((received, total) => onPercent(progressPercent(received, total)));
  } catch (failure) {
    // Recorded without waiting: the failure shows at once.
    recordResult(request, toBuild, false).catch(() => {});
    throw failure;
  }
  await recordResult(request, toBuild, true).catch(() => {});
  onRestarting();
  await (steps.relaunch ?? stopWorkerAndRelaunch)();
}
