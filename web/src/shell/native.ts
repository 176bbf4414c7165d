// The page's native helpers: small functions through which screens reach
// native functions that are not worker requests. Each loads its shell
// binding on first use and gives a harmless answer outside the shell.

import { isInShell } from "./presence";

async function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  const core = await import("../bindings/core");
  return core.invoke<T>(cmd, args);
}

export type PrivacyPane = "automation" | "accessibility";

/** Shows `path` in the file manager; false outside the shell or for "". */
export async function revealPath(path: string): Promise<boolean> {
  if (!isInShell() || path === "") return false;
  const { revealItemInDir } = await import("../bindings/opener");
  await revealItemInDir([path]);
  return true;
}

/** Lets the user pick ZIP archives; null outside the shell, [] when cancelled. */
export async function pickZipFiles(): Promise<string[] | null> {
  if (!isInShell()) return null;
  const { open } = await import("../bindings/dialog");
  const chosen = await open({
    multiple: true,
    directory: false,
    filters: [{ name: "ZIP", extensions: ["zip"] }],
  });
  if (chosen === null) return [];
  return typeof chosen === "string" ? [chosen] : chosen;
}

/** Whether the program is trusted for accessibility; false outside the shell. */
export async function requestAccessibility(): Promise<boolean> {
  if (!isInShell()) return false;
  return invoke<boolean>("request_accessibility");
}

/** Opens a privacy pane of the system settings; nothing outside the shell. */
export async function openPrivacySettings(pane: PrivacyPane): Promise<void> {
  if (!isInShell()) return;
  await invoke("open_privacy_settings", { pane });
}

/** Shows the Downloads folder in the file manager; nothing outside the shell. */
export async function revealDownloads(): Promise<void> {
  if (!isInShell()) return;
  const { downloadDir } = await import("../bindings/path");
  await revealPath(await downloadDir());
}

/** Whether a dropped path names a ZIP archive (any letter case). */
export function isZipPath(path: string): boolean {
  return path.toLowerCase().endsWith(".zip");
}

/**
 * Reports files dragged onto the window: (`[]`, true) while they hover,
 * (the dropped ZIP paths in their order, false) on a drop, and (`[]`,
 * false) when they leave. Returns the unsubscribe function.
 */
export function onFileDrop(handler: (paths: string[], hovering: boolean) => void): () => void {
  if (!isInShell()) return () => {};
  let stopped = false;
  let stop: (() => void) | undefined;
  void import("../bindings/webview")
    .then(({ getCurrentWebview }) =>
      getCurrentWebview().onDragDropEvent((event) => {
        if (stopped) return;
        switch (event.type) {
          case "enter":
          case "over":
            handler([], true);
            break;
          case "drop":
            handler(event.paths.filter(isZipPath), false);
            break;
          case "leave":
            handler([], false);
            break;
        }
      }),
    )
    .then((unlisten) => {
      if (stopped) unlisten();
      else stop = unlisten;
    });
  return () => {
    stopped = true;
    stop?.();
  };
}
