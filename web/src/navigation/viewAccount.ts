// The view account: whose data the analysis screens show, "all" or an
// account id. Read from local storage once, on first use; a new choice is
// written back (a storage failure is ignored) and every subscriber is told.

import { useSyncExternalStore } from "react";

export const VIEW_ACCOUNT_KEY = "tfd.viewAccount";
export const ALL_ACCOUNTS = "all";

let current: string | null = null;
const listeners = new Set<() => void>();

function readStored(): string {
  try {
    const stored = window.localStorage.getItem(VIEW_ACCOUNT_KEY);
    return stored === null || stored === "" ? ALL_ACCOUNTS : stored;
  } catch {
    return ALL_ACCOUNTS;
  }
}

/** The current view account. */
export function getViewAccount(): string {
  if (current === null) current = readStored();
  return current;
}

/** Chooses the view account ("all" for an empty choice) and tells every subscriber. */
export function setViewAccount(value: string): void {
  const next = value === "" ? ALL_ACCOUNTS : value;
  current = next;
  try {
    window.localStorage.setItem(VIEW_ACCOUNT_KEY, next);
  } catch {
    // Kept for this page's life only.
  }
  for (const listener of [...listeners]) listener();
}

export function subscribeViewAccount(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

export function useViewAccount(): string {
  return useSyncExternalStore(subscribeViewAccount, getViewAccount, () => ALL_ACCOUNTS);
}
