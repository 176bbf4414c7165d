// Test fakes of the cloud road: a command invoker standing in for the
// native cloud commands and a worker request function standing in for the
// worker's cloud methods. Each answers from handlers the test sets by name
// and records every call; a handler may throw to fail the call.

import { badDataReporter, createCloudApi } from "../cloudApi";
import { createCloudWorkerApi } from "../cloudWorkerApi";

export type Handler = (args: Record<string, unknown>) => unknown;

export interface Call {
  name: string;
  args: Record<string, unknown>;
}

export class FakeEndpoint {
  readonly calls: Call[] = [];
  readonly handlers: Record<string, Handler> = {};

  readonly call = async <T>(name: string, args: Record<string, unknown>): Promise<T> => {
    this.calls.push({ name, args });
    const handler = this.handlers[name];
    if (handler === undefined) return null as T;
    return (await handler(args)) as T;
  };

  named(name: string): Call[] {
    return this.calls.filter((call) => call.name === name);
  }

  count(name: string): number {
    return this.named(name).length;
  }
}

/** A failure as the native cloud commands give it. */
export function cloudFailure(code: string, status = 0, retryable = false) {
  return { code, message: code, status, retryable };
}

/** The cloud commands over a fake shell and the worker methods over a fake worker. */
export function fakeCloud(inShell = true) {
  const shell = new FakeEndpoint();
  const worker = new FakeEndpoint();
  worker.handlers["cloud.identity"] = () => ({ installation_id: "inst-1" });
  worker.handlers["notes.requests"] = () => ({ requests: [], in_dir: "/data/cloud/in" });
  const workerApi = createCloudWorkerApi(worker.call);
  const api = createCloudApi({ invoke: shell.call, inShell: () => inShell, onBadData: badDataReporter(workerApi) });
  return { shell, worker, api, workerApi };
}

/** Lets every pending promise step run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}
