// The object the desktop shell injects into the page before any page script
// runs. It is the page's only road to native code; outside the shell it is
// absent.

export interface FcInternals {
  /**
   * Calls a native function by name with a JSON object of arguments.
   * Resolves with the answer value; rejects with the failure value (any
   * JSON value, typically a string or an object).
   */
  invoke(cmd: string, args: Record<string, unknown>): Promise<unknown>;
  /**
   * Registers a callback that the native side can call by the returned id.
   * A `once` callback is dropped after its first call.
   */
  transformCallback(cb: (payload: unknown) => void, once: boolean): number;
  /** Drops a callback registered with `transformCallback`. */
  unregisterCallback(id: number): void;
  metadata: {
    currentWindow: { label: string };
    currentWebview: { label: string };
  };
}

declare global {
  interface Window {
    __FC_INTERNALS__?: FcInternals;
  }
}
