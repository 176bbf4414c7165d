// Showing files and folders in the file manager.

import { invoke } from "./core";

/** Shows each path selected in its folder. */
export async function revealItemInDir(paths: string | string[]): Promise<void> {
  await invoke("plugin:opener|reveal_item_in_dir", {
    paths: typeof paths === "string" ? [paths] : paths,
  });
}
