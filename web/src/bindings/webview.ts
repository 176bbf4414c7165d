// The current web view and its window, and the files dragged onto it from
// other programs (the shell's four drag events).

import { listen, type UnlistenFn } from "./event";

export interface Position {
  x: number;
  y: number;
}

export type DragDropEvent =
  | { type: "enter"; paths: string[]; position: Position }
  | { type: "over"; position: Position }
  | { type: "drop"; paths: string[]; position: Position }
  | { type: "leave"; position: Position };

export const DRAG_ENTER = "shell://drag-enter";
export const DRAG_OVER = "shell://drag-over";
export const DRAG_DROP = "shell://drag-drop";
export const DRAG_LEAVE = "shell://drag-leave";

interface DragPayload {
  paths?: unknown;
  position?: Partial<Position>;
}

function position(p: DragPayload | undefined): Position {
  return { x: Number(p?.position?.x ?? 0), y: Number(p?.position?.y ?? 0) };
}

function paths(p: DragPayload | undefined): string[] {
  return Array.isArray(p?.paths) ? p.paths.filter((x): x is string => typeof x === "string") : [];
}

function currentLabel(): string {
  return window.__FC_INTERNALS__?.metadata.currentWebview.label ?? "main";
}

export class Window {
  readonly label: string;
  constructor(label: string) {
    this.label = label;
  }
}

export class Webview {
  readonly label: string;
  readonly window: Window;

  constructor(label: string, window: Window) {
    this.label = label;
    this.window = window;
  }

  /** Calls `handler` for each drag event until the returned function is called. */
  async onDragDropEvent(handler: (event: DragDropEvent) => void): Promise<UnlistenFn> {
    const stops = await Promise.all([
      listen<DragPayload>(DRAG_ENTER, (e) =>
        handler({ type: "enter", paths: paths(e.payload), position: position(e.payload) }),
      ),
      listen<DragPayload>(DRAG_OVER, (e) => handler({ type: "over", position: position(e.payload) })),
      listen<DragPayload>(DRAG_DROP, (e) =>
        handler({ type: "drop", paths: paths(e.payload), position: position(e.payload) }),
      ),
      listen<DragPayload>(DRAG_LEAVE, (e) => handler({ type: "leave", position: position(e.payload) })),
    ]);
    return () => stops.forEach((stop) => stop());
  }
}

export function getCurrentWindow(): Window {
  return new Window(window.__FC_INTERNALS__?.metadata.currentWindow.label ?? "main");
}

export function getCurrentWebview(): Webview {
  return new Webview(currentLabel(), getCurrentWindow());
}
