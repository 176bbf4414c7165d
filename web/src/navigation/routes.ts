// The page's routes and the pure functions of the hash router. The location
// hash reads "#/" + route, optionally "/" + an item id (only for the routes
// in PARAM_ROUTES), optionally "?" + a query string.

export const ALL_ROUTES = [
  "overview",
  "hands",
  "reports",
  "actionprofit",
  "icm",
  "range",
  "players",
  "ainotes",
  "tournaments",
  "aof",
  "collect",
  "collect/zip",
  "accounts",
  "library",
  "help",
  "settings",
] as const;

export type Route = (typeof ALL_ROUTES)[number];

/** The routes of the analysis screens (overview to aof). */
export const ANALYSIS_ROUTES: readonly Route[] = ALL_ROUTES.slice(0, 10);

/** Routes that may carry an item id ("hands/42"). */
export const PARAM_ROUTES: readonly Route[] = ["hands", "players"];

/** Values of a query; null, absent and empty values are left out of links. */
export type QueryValues = Readonly<Record<string, string | number | boolean | null | undefined>>;

export function isRoute(value: unknown): value is Route {
  return typeof value === "string" && (ALL_ROUTES as readonly string[]).includes(value);
}

export function isAnalysisRoute(route: Route): boolean {
  return ANALYSIS_ROUTES.includes(route);
}

/** The hash without its leading "#/" or "#". */
export function hashBody(hash: string): string {
  if (hash.startsWith("#/")) return hash.slice(2);
  if (hash.startsWith("#")) return hash.slice(1);
  return hash;
}

/**
 * Splits a hash into its path and item id. The path is everything before
 * the first "?"; a path that begins with a route of PARAM_ROUTES and "/"
 * gives that route and the URL-decoded rest as the id (none when the rest
 * is empty). An id whose percent-encoding is malformed makes the whole hash
 * unknown (the empty path), so that the page falls back to its default route.
 */
export function parseHash(hash: string): [path: string, id: string | undefined] {
  const body = hashBody(hash);
  const cut = body.indexOf("?");
  const path = cut < 0 ? body : body.slice(0, cut);
  for (const route of PARAM_ROUTES) {
    if (path.startsWith(route + "/")) {
      const rest = path.slice(route.length + 1);
      if (rest === "") return [route, undefined];
      try {
        return [route, decodeURIComponent(rest)];
      } catch {
        return ["", undefined];
      }
    }
  }
  return [path, undefined];
}

/** The route of a hash when it is one of ALL_ROUTES, else null. */
export function knownRoute(hash: string): Route | null {
  const [path] = parseHash(hash);
  return isRoute(path) ? path : null;
}

/** The query string of a hash (after its first "?"), as an object of strings. */
export function parseQuery(hash: string): Record<string, string> {
  const body = hashBody(hash);
  const cut = body.indexOf("?");
  const query: Record<string, string> = {};
  if (cut < 0) return query;
  // URLSearchParams leaves a malformed escape as it stands instead of failing.
  for (const [name, value] of new URLSearchParams(body.slice(cut + 1))) {
    query[name] = value;
  }
  return query;
}

/** "#/" + route, and "?" + the pairs whose value is neither null, absent nor empty. */
export function routeHref(route: Route, query: QueryValues = {}): string {
  const params = new URLSearchParams();
  for (const [name, value] of Object.entries(query)) {
    if (value === null || value === undefined || value === "") continue;
    params.append(name, String(value));
  }
  const text = params.toString();
  return text === "" ? `#/${route}` : `#/${route}?${text}`;
}

/** "#/" + route + "/" + the URL-encoded id. */
export function itemHref(route: Route, id: string | number): string {
  return `#/${route}/${encodeURIComponent(String(id))}`;
}

/**
 * The route the page opens when the hash names none: the overview once
 * there is an account and a verified analysis, else the collect screen.
 */
export function defaultRoute(hasAccounts: boolean, analysisStatus: string | undefined): Route {
  return hasAccounts && analysisStatus === "verified" ? "overview" : "collect";
}
