// Events of the desktop shell: listening to named events the native side
// emits, and emitting events. Listeners are registered with the shell's
// "event|listen" and dropped with "event|unlisten".

import { invoke, transformCallback, unregisterCallback } from "./core";

/** What a listener receives: the event's name, the listener's id, the payload. */
export interface Event<T> {
  event: string;
  id: number;
  payload: T;
}

export type EventCallback<T> = (event: Event<T>) => void;
export type UnlistenFn = () => void;

/** Where `emitTo` sends an event: a window or web view by its label. */
export type EventTarget = string | { kind: "Any" } | { kind: "Window" | "Webview"; label: string };

async function unlisten(event: string, eventId: number): Promise<void> {
  await invoke("event|unlisten", { event, eventId });
}

/**
 * Calls `handler` for every emission of `event` until the returned function
 * is called.
 */
export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const callbackId = transformCallback<Event<T>>(handler);
  let eventId: number;
  try {
    eventId = await invoke<number>("event|listen", { event, handler: callbackId });
  } catch (failure) {
    unregisterCallback(callbackId);
    throw failure;
  }
  return () => {
    unregisterCallback(callbackId);
    unlisten(event, eventId).catch(() => {
      // The callback is gone already; a listener the shell keeps finds nothing to call.
    });
  };
}

/** Like `listen`, for the first emission only. */
export async function once<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  // The first emission may come before `listen` has answered; then the
  // listener is dropped as soon as its stop function is known.
  const registration: { stop?: UnlistenFn } = {};
  let done = false;
  const stop = await listen<T>(event, (e) => {
    if (done) return;
    done = true;
    registration.stop?.();
    handler(e);
  });
  registration.stop = stop;
  if (done) stop();
  return stop;
}

/** Sends `event` with `payload` to every listener. */
export async function emit<T>(event: string, payload?: T): Promise<void> {
  await invoke("event|emit", { event, payload });
}

/** Sends `event` with `payload` to the listeners of one target. */
export async function emitTo<T>(target: EventTarget, event: string, payload?: T): Promise<void> {
  const to = typeof target === "string" ? { kind: "AnyLabel", label: target } : target;
  await invoke("event|emit_to", { target: to, event, payload });
}
