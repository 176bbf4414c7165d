// Core page-side bindings of the desktop shell: calling native functions,
// registering callbacks and channels, plugin listeners and closable native
// resources. Everything goes through the internals object the shell injects
// (`window.__FC_INTERNALS__`).
//
// Naming of native functions:
//   - the application's own commands by their plain name ("request_accessibility");
//   - built-in shell functions as "<area>|<function>" ("event|listen");
//   - plugin functions as "plugin:<plugin>|<function>" ("plugin:updater|check").

import type { FcInternals } from "./internals";

export type InvokeArgs = Record<string, unknown>;

const SHELL_UNAVAILABLE = "the Feltcompass shell is unavailable";

function internals(): FcInternals | undefined {
  return typeof window === "undefined" ? undefined : window.__FC_INTERNALS__;
}

function requireInternals(): FcInternals {
  const fc = internals();
  if (fc === undefined) {
    throw new Error(SHELL_UNAVAILABLE);
  }
  return fc;
}

/**
 * Calls a native function with a JSON object of arguments. Resolves with its
 * answer; rejects with the failure value exactly as the shell gave it (a
 * string or an object). Outside the shell it rejects with an Error.
 */
export async function invoke<T>(cmd: string, args: InvokeArgs = {}): Promise<T> {
  const fc = internals();
  if (fc === undefined) {
    throw new Error(`${SHELL_UNAVAILABLE} (command "${cmd}")`);
  }
  return (await fc.invoke(cmd, args)) as T;
}

/**
 * Registers a callback the native side can call by id. Throws outside the
 * shell.
 */
export function transformCallback<T = unknown>(callback: (payload: T) => void, once = false): number {
  return requireInternals().transformCallback(callback as (payload: unknown) => void, once);
}

/** Drops a callback registered with `transformCallback`. */
export function unregisterCallback(id: number): void {
  internals()?.unregisterCallback(id);
}

/** Serialised form of a channel inside command arguments. */
export interface ChannelRef {
  __channel: number;
}

/**
 * A stream of messages from native code to the page. A channel is passed as
 * an argument of a command; in the JSON arguments it appears as
 * `{"__channel": <callback id>}`, and the native side delivers each message
 * by calling that callback with the message as its payload.
 */
export class Channel<T = unknown> {
  readonly id: number;
  #onmessage: (message: T) => void = () => {};

  constructor(onmessage?: (message: T) => void) {
    if (onmessage !== undefined) {
      this.#onmessage = onmessage;
    }
    this.id = transformCallback<T>((message) => this.#onmessage(message));
  }

  set onmessage(handler: (message: T) => void) {
    this.#onmessage = handler;
  }

  get onmessage(): (message: T) => void {
    return this.#onmessage;
  }

  toJSON(): ChannelRef {
    return { __channel: this.id };
  }
}

/** A listener registered with a plugin, see `addPluginListener`. */
export class PluginListener {
  readonly plugin: string;
  readonly event: string;
  readonly channelId: number;

  constructor(plugin: string, event: string, channelId: number) {
    this.plugin = plugin;
    this.event = event;
    this.channelId = channelId;
  }

  /** Asks the plugin to stop delivering to this listener. */
  async unregister(): Promise<void> {
    await invoke(`plugin:${this.plugin}|remove_listener`, {
      event: this.event,
      channelId: this.channelId,
    });
  }
}

/**
 * Registers `callback` for a plugin's event: the plugin's
 * "register_listener" gets the event name and a channel as `handler`.
 */
export async function addPluginListener<T>(
  plugin: string,
  event: string,
  callback: (payload: T) => void,
): Promise<PluginListener> {
  const handler = new Channel<T>(callback);
  await invoke(`plugin:${plugin}|register_listener`, { event, handler });
  return new PluginListener(plugin, event, handler.id);
}

/** A native resource held by the shell on the page's behalf, by its id. */
export class Resource {
  readonly #rid: number;

  constructor(rid: number) {
    this.#rid = rid;
  }

  get rid(): number {
    return this.#rid;
  }

  /** Releases the native resource. */
  async close(): Promise<void> {
    await invoke("resources|close", { rid: this.#rid });
  }
}
