// Folders the shell knows by name.

import { invoke } from "./core";

/** The user's Downloads folder. */
export async function downloadDir(): Promise<string> {
  return invoke<string>("path|resolve_directory", { directory: "download" });
}
