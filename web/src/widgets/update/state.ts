// What the update prompt and the update control show, and how it changes.
// Each holds its own state; the prompt starts hidden, the control idle.

import type { UpdateOffer } from "./updater";

export type UpdateView =
  | { kind: "hidden" }
  | { kind: "idle" }
  | { kind: "checking" }
  | { kind: "available"; update: UpdateOffer }
  | { kind: "latest" }
  | { kind: "installing"; pct: number | null }
  | { kind: "restarting" }
  | { kind: "failed" };

export type UpdateAction =
  | { type: "check_started" }
  | { type: "checked"; offer: UpdateOffer | null }
  | { type: "check_failed" }
  | { type: "install_started" }
  | { type: "progress"; pct: number | null }
  | { type: "restarting" }
  | { type: "install_failed" }
  | { type: "cancelled" }
  | { type: "dismissed" };

export const PROMPT_START: UpdateView = { kind: "hidden" };
export const CONTROL_START: UpdateView = { kind: "idle" };

/**
 * The prompt: found → available; nothing found or a failed check → stays
 * hidden; Later, Close and Escape → hidden (from available or failed); a
 * download the user stopped → hidden.
 */
export function promptReducer(view: UpdateView, action: UpdateAction): UpdateView {
  switch (action.type) {
    case "checked":
      if (view.kind !== "hidden") return view;
      return action.offer === null ? view : { kind: "available", update: action.offer };
    case "dismissed":
      return view.kind === "available" || view.kind === "failed" ? { kind: "hidden" } : view;
    case "cancelled":
      return view.kind === "installing" ? { kind: "hidden" } : view;
    case "check_started":
    case "check_failed":
      return view;
    default:
      return installStep(view, action);
  }
}

/** The control: a check from idle, latest or failed; found → available, none → latest, failure → failed. */
export function controlReducer(view: UpdateView, action: UpdateAction): UpdateView {
  switch (action.type) {
    case "check_started":
      return view.kind === "idle" || view.kind === "latest" || view.kind === "failed" ? { kind: "checking" } : view;
    case "checked":
      if (view.kind !== "checking") return view;
      return action.offer === null ? { kind: "latest" } : { kind: "available", update: action.offer };
    case "check_failed":
      return view.kind === "checking" ? { kind: "failed" } : view;
    case "dismissed":
      return view;
    default:
      return installStep(view, action);
  }
}

/** The installation, the same in both places: available → installing → restarting | failed. */
function installStep(view: UpdateView, action: UpdateAction): UpdateView {
  switch (action.type) {
    case "install_started":
      return view.kind === "available" ? { kind: "installing", pct: null } : view;
    case "progress":
      return view.kind === "installing" ? { kind: "installing", pct: action.pct } : view;
    case "restarting":
      return view.kind === "installing" ? { kind: "restarting" } : view;
    case "install_failed":
      return view.kind === "installing" || view.kind === "restarting" ? { kind: "failed" } : view;
    default:
      return view;
  }
}
