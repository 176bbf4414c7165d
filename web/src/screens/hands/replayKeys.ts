// The replayer's keyboard: which key does what, and when a key belongs to
// something else on the page (typing in a field, a modifier shortcut).

export type ReplayKeyCommand = "next" | "prev" | "first" | "last" | "toggle";

/** The members of a keyboard event the replayer looks at. */
export interface ReplayKeyEvent {
  key: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  target: EventTarget | null;
}

function isEditable(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target instanceof HTMLElement && target.isContentEditable) return true;
  const tag = target.tagName;
  return (
    tag === "INPUT" ||
    tag === "TEXTAREA" ||
    tag === "SELECT" ||
    target.closest("[contenteditable=''], [contenteditable='true']") !== null
  );
}

function isPressable(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  return target.closest("button, a[href], [role='button'], [role='link']") !== null;
}

/** The command of a key press on the window, or null when the replayer leaves it alone. */
export function replayKeyCommand(event: ReplayKeyEvent): ReplayKeyCommand | null {
  if (event.metaKey || event.ctrlKey || event.altKey) return null;
  if (isEditable(event.target)) return null;
  switch (event.key) {
    case "ArrowRight":
      return "next";
    case "ArrowLeft":
      return "prev";
    case "Home":
      return "first";
    case "End":
      return "last";
    case " ":
    case "Spacebar":
      // Space presses a focused button or link itself.
      return isPressable(event.target) ? null : "toggle";
    default:
      return null;
  }
}
