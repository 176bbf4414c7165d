// The page's one analysis cache and the version texts that tell the hooks
// when to ask again: a generation that advances when the whole cache is
// cleared, and a version per route that advances when the route is
// invalidated.

import { useCallback, useSyncExternalStore } from "react";
import { AnalysisCache } from "./cache";

/** The page's cache of analysis answers (nothing of it is stored). */
export const analysisCache = new AnalysisCache();

let generation = 0;
const routeVersions = new Map<string, number>();
const listeners = new Set<() => void>();

function tellSubscribers(): void {
  for (const listener of [...listeners]) listener();
}

/** "generation:version" of a route; no route counts as version 0. */
export function analysisVersion(route?: string | null): string {
  const version = route === null || route === undefined ? 0 : (routeVersions.get(route) ?? 0);
  return `${generation}:${version}`;
}

export function subscribeAnalysisVersions(listener: () => void): () => void {
  listeners.add(listener);
  return () => {
    listeners.delete(listener);
  };
}

/** Empties the cache, advances the generation and forgets every route version. */
export function clearAnalysisCache(): void {
  generation += 1;
  routeVersions.clear();
  analysisCache.clear();
  tellSubscribers();
}

/** Drops the cached answers of these routes (all parameter variants) and advances their versions. */
export function invalidateRoutes(routes: readonly string[]): void {
  analysisCache.deleteRoutes(routes);
  for (const route of new Set(routes)) {
    routeVersions.set(route, (routeVersions.get(route) ?? 0) + 1);
  }
  tellSubscribers();
}

/** `analysisVersion` of the route, re-read whenever a version changes. */
export function useAnalysisVersion(route?: string | null): string {
  const read = useCallback(() => analysisVersion(route), [route]);
  return useSyncExternalStore(subscribeAnalysisVersions, read, read);
}
