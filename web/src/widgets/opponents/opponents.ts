// The opponent vocabulary shared by the opponents screens and the AI-notes
// screen: player types, note labels with their PokerCraft colours, thin
// samples and note growth.

export const PLAYER_TYPES = ["fish", "maniac", "lag", "tag", "nit", "passive", "unknown"] as const;
export type PlayerType = (typeof PLAYER_TYPES)[number];

export function isPlayerType(value: unknown): value is PlayerType {
  return typeof value === "string" && (PLAYER_TYPES as readonly string[]).includes(value);
}

/** The types whose weaknesses are easiest to use. */
export const EXPLOIT_TYPES = ["fish", "maniac", "passive", "nit"] as const satisfies readonly PlayerType[];
export type ExploitType = (typeof EXPLOIT_TYPES)[number];

export interface NoteLabel {
  label: string;
  /** The colour of the PokerCraft note label it stands for. */
  color: string;
  /** The colour's name key: `pl.note.color.<key>`. */
  key: string;
}

export const NOTE_LABELS: readonly NoteLabel[] = [
  { label: "fish", color: "#00B050", key: "green" },
  { label: "maniac", color: "#FFC7D2", key: "pink" },
  { label: "call-station", color: "#FFFF00", key: "yellow" },
  { label: "shover", color: "#FF8121", key: "orange" },
  { label: "nit", color: "#862C08", key: "brown" },
  { label: "reg-aggro", color: "#269CFF", key: "blue" },
  { label: "reg", color: "#FF0000", key: "red" },
  { label: "fit-or-fold", color: "#7030AA", key: "purple" },
];

export function noteLabel(label: string | null | undefined): NoteLabel | null {
  return NOTE_LABELS.find((entry) => entry.label === label) ?? null;
}

export interface ParsedNoteLabel {
  /** Lower case; one of `NOTE_LABELS`. */
  label: string;
  tentative: boolean;
}

// "FISH? (n42) · …": upper-case words joined by "-", an optional "?", the
// bracketed hand count and the separator.
const LABEL_HEAD = /^([A-Z]+(?:-[A-Z]+)*)(\?)? \(n\d+\) · /;

/** The label a note begins with, or null when it begins with none of the eight. */
export function parseNoteLabel(text: string | null | undefined): ParsedNoteLabel | null {
  if (typeof text !== "string") return null;
  const match = LABEL_HEAD.exec(text.trim());
  if (match === null) return null;
  const label = match[1].toLowerCase();
  if (noteLabel(label) === null) return null;
  return { label, tentative: match[2] === "?" };
}

/** Samples below which a statistic is thin (shown faint). */
export const STAT_MIN_SAMPLE: Readonly<Record<string, number>> = {
  vpip: 30,
  pfr: 30,
  three_bet: 20,
  fold_to_3bet: 10,
  steal: 10,
  bb_fold_vs_steal: 10,
  cbet: 10,
  fold_to_cbet: 10,
  af: 15,
  wtsd: 15,
  wsd: 10,
  bb100: 50,
  rfi: 15,
};
const OTHER_MIN_SAMPLE = 20;

export interface StatValue {
  v?: number | null;
  n?: number | null;
}

/** Whether a statistic is missing or rests on too few cases to read. */
export function thinStat(stat: StatValue | null | undefined, key: string): boolean {
  const min = Object.hasOwn(STAT_MIN_SAMPLE, key) ? STAT_MIN_SAMPLE[key] : OTHER_MIN_SAMPLE;
  if (stat === null || stat === undefined) return true;
  if (typeof stat.v !== "number" || !Number.isFinite(stat.v)) return true;
  return !(typeof stat.n === "number" && stat.n >= min);
}

/** How much the hands together grew since the note: hands ÷ note_hands − 1, or null without an earlier count. */
export function noteGrowth(row: { hands?: number | null; note_hands?: number | null }): number | null {
  const { hands, note_hands: before } = row;
  if (typeof before !== "number" || !(before > 0) || typeof hands !== "number" || !Number.isFinite(hands)) return null;
  return hands / before - 1;
}

/** A fraction as a whole per cent ("0.25" → "25%"). */
export function percentText(fraction: number | null | undefined): string {
  if (typeof fraction !== "number" || !Number.isFinite(fraction)) return "—";
  return `${Math.round(fraction * 100)}%`;
}
