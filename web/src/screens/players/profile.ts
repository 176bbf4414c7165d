// The automatic profile's rows: which to show first, how each is drawn and
// worded, and the pool values the statistics strip borrows from it.

export const PROFILE_SECTIONS = ["Preflop", "Postflop", "Showdown"] as const;
/** The worker's confidence words: "rõ" (clear) and "tạm" (tentative). */
export const CONF_SURE = "rõ";
export const CONF_TENTATIVE = "tạm";

export interface ProfileRow {
  label: string;
  value?: number | null;
  /** Absent: per cent. */
  unit?: string | null;
  pool?: number | null;
  n?: number | null;
  level?: "normal" | "high" | "low" | (string & {});
  conf?: string | null;
  text?: string | null;
  filter?: { flags?: string | null } | null;
  /** The sample the row is judged from. */
  min_n?: number | null;
  /** Judged on enough hands and close to the pool; false for a row not judged against the pool. */
  near?: boolean | null;
}

/** The members of a row an exploit rests on (its figures), as the worker gives them. */
export type ExploitFigures = Pick<ProfileRow, "label" | "value" | "unit" | "pool" | "n">;

export interface ProfileExploit {
  text: string;
  conf?: string | null;
  /** The worker's own line of the figures, for a worker that gives no `figures`. */
  why?: string | null;
  figures?: ExploitFigures | null;
}

export interface ProfileAnswer {
  sections?: Partial<Record<string, ProfileRow[]>> | null;
  full?: boolean;
  hands?: number;
  min_hands?: number;
  exploits?: ProfileExploit[] | null;
  ranges?: Array<{
    label: string;
    n: number;
    items: Array<{ cls: string; pos?: string | null; stack?: number | null; hand_id: string }>;
  }> | null;
  notes_text?: string | null;
}

function isKeyLabel(label: string): boolean {
  return label === "VPIP" || label === "PFR" || label.startsWith("WTSD");
}

/** The rows shown before "show all": the unusual ones and VPIP, PFR and WTSD. */
export function keyRows(rows: readonly ProfileRow[]): ProfileRow[] {
  return rows.filter((row) => row.level !== "normal" || isKeyLabel(row.label));
}

/** The unit after a row's value: " " and its unit, or "%" for a row without one. */
export function unitText(row: Pick<ProfileRow, "unit">): string {
  return row.unit ? ` ${row.unit}` : "%";
}

/** The figures of an exploit when the worker gives them whole, so that the page writes them in its language; else null. */
export function exploitFigures(
  exploit: ProfileExploit,
): (ExploitFigures & { value: number; pool: number; n: number }) | null {
  const figures = exploit.figures;
  if (!figures || typeof figures.label !== "string") return null;
  const { value, pool, n } = figures;
  if (!hasValue(value) || !hasValue(pool) || !hasValue(n)) return null;
  return { ...figures, value, pool, n };
}

export function isSure(conf: string | null | undefined): boolean {
  return conf === CONF_SURE;
}

function hasValue(v: number | null | undefined): v is number {
  return typeof v === "number" && Number.isFinite(v);
}

/** The compare bar's scale: room above the larger of value and pool for rows with a unit, else 100. */
export function barMax(row: ProfileRow): number {
  if (!row.unit) return 100;
  return Math.max(1, hasValue(row.value) ? row.value : 0, hasValue(row.pool) ? row.pool : 0) * 1.5;
}

/** The bar's tone: none for a normal row, "mid" for a tentative reading, else "hi". */
export function barTone(row: ProfileRow): string | undefined {
  if (row.level === "normal") return undefined;
  return row.conf === CONF_TENTATIVE ? "mid" : "hi";
}

export type RowNote =
  | { kind: "judged"; direction: "above" | "below"; sure: boolean; text: string }
  | { kind: "text"; text: string }
  | { kind: "near" }
  | { kind: "few"; n: number; min: number }
  | null;

/** The line under a row. */
export function rowNote(row: ProfileRow): RowNote {
  const unusual = row.level !== "normal";
  if (unusual && row.text) {
    if (hasValue(row.pool) && row.conf && (row.level === "high" || row.level === "low")) {
      return {
        kind: "judged",
        direction: row.level === "high" ? "above" : "below",
        sure: isSure(row.conf),
        text: row.text,
      };
    }
    return { kind: "text", text: row.text };
  }
  if (unusual) return null;
  if (hasValue(row.min_n) && (row.n ?? 0) < row.min_n) return { kind: "few", n: row.n ?? 0, min: row.min_n };
  // A worker that does not say whether the row is near reads as near whenever it has a pool.
  if (row.near === true || ((row.near === undefined || row.near === null) && hasValue(row.pool))) {
    return { kind: "near" };
  }
  return null;
}

/** Every row of the profile, section by section. */
export function allRows(profile: ProfileAnswer | null | undefined): ProfileRow[] {
  const sections = profile?.sections ?? {};
  return Object.values(sections).flatMap((rows) => (Array.isArray(rows) ? rows : []));
}

export type StripKey = "vpip" | "pfr" | "three_bet" | "fold_to_3bet" | "cbet" | "fold_to_cbet" | "af" | "wtsd";

const FLAG_OF: Partial<Record<StripKey, string>> = {
  three_bet: "three_bet",
  fold_to_3bet: "fold_to_3bet_opp",
  cbet: "cbet_opp",
  fold_to_cbet: "fold_to_cbet_opp",
};

/** The profile row that holds the pool value of a strip statistic (AF has none). */
export function stripRow(profile: ProfileAnswer | null | undefined, key: StripKey): ProfileRow | null {
  if (key === "af") return null;
  const rows = allRows(profile);
  const match = (row: ProfileRow): boolean => {
    if (key === "vpip") return row.label === "VPIP";
    if (key === "pfr") return row.label === "PFR";
    if (key === "wtsd") return row.label.startsWith("WTSD");
    return row.filter?.flags === FLAG_OF[key];
  };
  return rows.find((row) => match(row) && hasValue(row.pool)) ?? null;
}

export const GRID_RANKS = "AKQJT98765432";

/** The hand class of a cell of the 13 × 13 grid: pairs on the diagonal, suited above, offsuit below. */
export function gridClass(row: number, col: number): string {
  const a = GRID_RANKS[row];
  const b = GRID_RANKS[col];
  if (row === col) return `${a}${b}`;
  return row < col ? `${a}${b}s` : `${b}${a}o`;
}

/** How strongly a shown cell is filled, in per cent of the data colour. */
export function shownFill(n: number): number {
  return Math.round(30 + 70 * Math.min(1, Math.max(0, n) / 3));
}
