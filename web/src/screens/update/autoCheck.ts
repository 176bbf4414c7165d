// When the update prompt checks by itself: once per page life, as soon as
// the worker store is loaded, the worker is not the simulated one and the
// page runs inside the desktop shell.

export interface AutoCheckConditions {
  loaded: boolean;
  fake: boolean;
  inShell: boolean;
}

export function automaticCheckDue({ loaded, fake, inShell }: AutoCheckConditions): boolean {
  return loaded && !fake && inShell;
}

/** The page-wide flag: set when the automatic check starts, never cleared within a page life. */
export const automaticCheck = { started: false };

/** Claims the page's one automatic check; false when it has already started. */
export function claimAutomaticCheck(flag: { started: boolean } = automaticCheck): boolean {
  if (flag.started) return false;
  flag.started = true;
  return true;
}
