// The running program.

import { invoke } from "./core";

/** Ends the program in order and starts the installed one in its place. */
export async function relaunch(): Promise<void> {
  await invoke("plugin:process|restart");
}
