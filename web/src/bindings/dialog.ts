// The system's file-open dialog.

import { invoke } from "./core";

export interface DialogFilter {
  name: string;
  /** Extensions without the dot ("zip"); matched in any letter case. */
  extensions: string[];
}

export interface OpenDialogOptions {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  defaultPath?: string;
  filters?: DialogFilter[];
}

/**
 * Shows the open dialog. Resolves with null when cancelled, else with the
 * chosen path, or the list of chosen paths when `multiple` is set.
 */
export async function open(options: OpenDialogOptions = {}): Promise<string | string[] | null> {
  return invoke<string | string[] | null>("plugin:dialog|open", { options });
}
