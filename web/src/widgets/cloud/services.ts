// What the cloud views talk to: the cloud commands, the worker's cloud
// methods, whether the page runs in the desktop shell, the wait before a
// rate-limited call is tried again and the clock that paces progress lines.
// Tests put their fakes in the provider.

import { createContext, useContext } from "react";
import { cloudApi, cloudWorkerApi, type CloudApi, type CloudWorkerApi, type Sleep } from "../../cloud";
import type { PaceTimer } from "../../lib/pacer";
import { isInShell } from "../../shell/presence";

export interface CloudServices {
  api: CloudApi;
  workerApi: CloudWorkerApi;
  inShell: boolean;
  sleep?: Sleep;
  /** The clock of the restore's progress line (the page's own by default). */
  paceTimer?: PaceTimer;
}

let pageServices: CloudServices | null = null;

const CloudServicesContext = createContext<CloudServices | null>(null);

export const CloudServicesProvider = CloudServicesContext.Provider;

export function useCloudServices(): CloudServices {
  const given = useContext(CloudServicesContext);
  if (given !== null) return given;
  pageServices ??= { api: cloudApi, workerApi: cloudWorkerApi, inShell: isInShell() };
  return pageServices;
}
