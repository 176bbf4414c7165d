// Whether the page runs inside the desktop shell: the shell injects its
// internals object before any page script runs. Kept apart from the binding
// modules so that asking does not load them; each binding module is loaded
// on its first use.

/** True when the desktop shell's page bindings are present. */
export function isInShell(): boolean {
  return typeof window !== "undefined" && window.__FC_INTERNALS__ !== undefined;
}
