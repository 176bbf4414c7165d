// The hash router's hooks and navigation. Every hook re-reads the location
// hash on each hash change.

import { useMemo, useSyncExternalStore } from "react";
import {
  hashBody,
  itemHref,
  knownRoute,
  parseHash,
  parseQuery,
  routeHref,
  type QueryValues,
  type Route,
} from "./routes";

/** Navigates to a route; screens receive it as their `go` prop. */
export type Go = (route: Route) => void;

function subscribeToHash(onChange: () => void): () => void {
  window.addEventListener("hashchange", onChange);
  return () => window.removeEventListener("hashchange", onChange);
}

function currentHash(): string {
  return window.location.hash;
}

/** The current location hash, updated on every hash change. */
export function useHash(): string {
  return useSyncExternalStore(subscribeToHash, currentHash, () => "");
}

/** Sets the hash to "#/" + route unless it already reads exactly that (an id and a query are dropped). */
export function go(route: Route): void {
  if (hashBody(window.location.hash) === route) return;
  window.location.hash = `#/${route}`;
}

/**
 * Opens `route` when the hash names no known route at the moment of the call:
 * a navigation that came after the caller's last render keeps its route.
 */
export function openDefault(route: Route): void {
  if (knownRoute(window.location.hash) === null) go(route);
}

/** Sets the hash to the route with its query. */
export function navigate(route: Route, query?: QueryValues): void {
  window.location.hash = routeHref(route, query);
}

/** Sets the hash to one item of a route. */
export function navigateToItem(route: Route, id: string | number): void {
  window.location.hash = itemHref(route, id);
}

/** The known route of the current hash, or `fallback`; and `go`. */
export function useRoute(fallback: Route): [Route, Go] {
  const hash = useHash();
  return [knownRoute(hash) ?? fallback, go];
}

/** The item id of the current hash, or undefined. */
export function useRouteParam(): string | undefined {
  return parseHash(useHash())[1];
}

/** The query of the current hash as an object of strings. */
export function useRouteQuery(): Record<string, string> {
  const hash = useHash();
  return useMemo(() => parseQuery(hash), [hash]);
}
