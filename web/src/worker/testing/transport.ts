// The one way a test hands its fake worker to the page's transport: code that
// reaches the worker through getTransport() then talks to the fake. Before a
// test hands one in, and after each test, any use of the transport fails, so
// no test reaches a real worker or the fake of an earlier test.

import { afterEach } from "vitest";
import { replaceTransport, type WorkerTransport } from "../transport";

function noTransport(): never {
  throw new Error("no transport in this test");
}

const NO_TRANSPORT: WorkerTransport = {
  request: noTransport,
  subscribe: noTransport,
  restart: noTransport,
  alive: noTransport,
};

export interface TransportHook {
  /** Makes `fake` the page's transport until the running test ends. */
  use(fake: WorkerTransport): void;
}

/** Call once at the top of a test file. */
export function transportHook(): TransportHook {
  replaceTransport(NO_TRANSPORT);
  afterEach(() => replaceTransport(NO_TRANSPORT));
  return { use: (fake) => replaceTransport(fake) };
}
