// The two native facilities the worker client needs: calling a command and
// listening to a native event. Inside the shell they go through the page
// bindings; the development bridge (devBridge.ts) offers the same shape.

import { isInShell } from "../shell/presence";

// The binding modules are their own modules, loaded on first use.
const core = () => import("../bindings/core");
const events = () => import("../bindings/event");

/** An event as the native side delivers it to a listener. */
export interface ShellEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export type UnlistenFn = () => void;

export interface ShellBindings {
  /** Calls a command; rejects with the failure value as given. */
  invoke<T>(cmd: string, args?: Record<string, unknown>): Promise<T>;
  /** Registers `handler` for `event`; resolves once the registration is in place. */
  listen<T>(event: string, handler: (event: ShellEvent<T>) => void): Promise<UnlistenFn>;
}

export { isInShell };

/** The shell's own bindings. */
export const shellBindings: ShellBindings = {
  invoke: async (cmd, args) => (await core()).invoke(cmd, args),
  listen: async (event, handler) => (await events()).listen(event, handler),
};
