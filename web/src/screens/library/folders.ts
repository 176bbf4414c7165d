// Folders of the data root the library and help pages open.

/** The data root's "logs" folder, where the worker's error log is kept. */
export function logFolderOf(root: string): string {
  if (root === "") return "";
  const separator = root.includes("\\") && !root.includes("/") ? "\\" : "/";
  return `${root.replace(/[/\\]+$/, "")}${separator}logs`;
}
