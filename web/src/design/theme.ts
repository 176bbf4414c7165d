import { useEffect, useSyncExternalStore } from "react";

// The theme setting and how it reaches the document. The style sheet does
// the rest: "light" and "dark" pin the theme through the root's data-theme
// attribute; "system" removes the attribute so the colours follow the
// system's preference live, without a reload.

export type ThemeSetting = "system" | "light" | "dark";
export type Theme = "light" | "dark";

export const DARK_SCHEME_QUERY = "(prefers-color-scheme: dark)";

/** The attribute value for a setting: "light" or "dark", else none. */
export function themeAttribute(setting: unknown): Theme | null {
  return setting === "light" || setting === "dark" ? setting : null;
}

/** The theme in effect for a setting, given the system's preference. */
export function resolveTheme(setting: unknown, systemPrefersDark: boolean): Theme {
  return themeAttribute(setting) ?? (systemPrefersDark ? "dark" : "light");
}

/** Sets or removes the data-theme attribute of the document element. */
export function applyTheme(setting: unknown, root: HTMLElement = document.documentElement): void {
  const value = themeAttribute(setting);
  if (value === null) {
    root.removeAttribute("data-theme");
  } else {
    root.setAttribute("data-theme", value);
  }
}

function darkQuery(): MediaQueryList | null {
  if (typeof window === "undefined" || typeof window.matchMedia !== "function") return null;
  return window.matchMedia(DARK_SCHEME_QUERY);
}

/** Whether the system currently prefers a dark scheme. */
export function systemPrefersDark(): boolean {
  return darkQuery()?.matches ?? false;
}

function subscribeToScheme(onChange: () => void): () => void {
  const query = darkQuery();
  if (query === null) return () => {};
  query.addEventListener("change", onChange);
  return () => query.removeEventListener("change", onChange);
}

/** The system's dark-scheme preference, updated when the system changes. */
export function useSystemPrefersDark(): boolean {
  return useSyncExternalStore(subscribeToScheme, systemPrefersDark, () => false);
}

/**
 * Applies the theme setting to the document element and answers the theme
 * in effect, which follows the system while the setting is "system".
 */
export function useTheme(setting: unknown): Theme {
  const prefersDark = useSystemPrefersDark();
  const attribute = themeAttribute(setting);
  useEffect(() => {
    applyTheme(attribute);
  }, [attribute]);
  return resolveTheme(setting, prefersDark);
}
