// The page-wide cache of analysis answers: promises of the answers' data,
// kept by cache key in the order of last use, the least recently used
// leaving first once more than the capacity are held.

export const ANALYSIS_CACHE_CAPACITY = 300;

/** Parameters of an analysis request: name → JSON value. */
export type AnalysisParams = Readonly<Record<string, unknown>>;

export interface AnalysisCacheEntry {
  readonly route: string;
  readonly value: Promise<unknown>;
}

export class AnalysisCache {
  readonly #capacity: number;
  // A Map iterates in insertion order: the first entry is the least recently used.
  readonly #entries = new Map<string, AnalysisCacheEntry>();

  constructor(capacity: number = ANALYSIS_CACHE_CAPACITY) {
    this.#capacity = capacity;
  }

  get size(): number {
    return this.#entries.size;
  }

  /** The promise stored under the key, which becomes the most recently used. */
  get(key: string): Promise<unknown> | undefined {
    const entry = this.#entries.get(key);
    if (entry === undefined) return undefined;
    this.#entries.delete(key);
    this.#entries.set(key, entry);
    return entry.value;
  }

  /** Whether the key holds exactly this promise (the order of use is not touched). */
  holds(key: string, value: Promise<unknown>): boolean {
    return this.#entries.get(key)?.value === value;
  }

  set(key: string, route: string, value: Promise<unknown>): void {
    this.#entries.delete(key);
    this.#entries.set(key, { route, value });
    while (this.#entries.size > this.#capacity) {
      const oldest = this.#entries.keys().next().value as string;
      this.#entries.delete(oldest);
    }
  }

  delete(key: string): void {
    this.#entries.delete(key);
  }

  /** Removes every entry of the given routes, whatever its parameters. */
  deleteRoutes(routes: Iterable<string>): void {
    const names = new Set(routes);
    for (const [key, entry] of [...this.#entries]) {
      if (names.has(entry.route)) this.#entries.delete(key);
    }
  }

  clear(): void {
    this.#entries.clear();
  }

  /** The keys from the least to the most recently used. */
  keys(): string[] {
    return [...this.#entries.keys()];
  }
}

/** A copy of the parameters without the members that are null, absent or the empty text (0 and false stay). */
export function dropEmptyParams(params: AnalysisParams): Record<string, unknown> {
  const kept: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(params)) {
    if (value === null || value === undefined || value === "") continue;
    kept[name] = value;
  }
  return kept;
}

/**
 * The cache key of a request: the route, "?", then the JSON text of its
 * non-empty parameters as [name, value] pairs sorted by name. Values keep
 * their type, so page 1 and page "1" are different keys.
 */
export function analysisCacheKey(route: string, params: AnalysisParams): string {
  const pairs = Object.entries(dropEmptyParams(params)).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  return `${route}?${JSON.stringify(pairs)}`;
}
