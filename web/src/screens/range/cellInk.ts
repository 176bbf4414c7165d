// How the range grids colour a cell: the action letters and colours, a
// cell's fill from its action shares, the ink readable over it, and the tint
// of a result.

/** Action letters of the charts in legend order, with their colour. */
export const ACTION_LETTERS: ReadonlyArray<{ letter: string; colour: string }> = [
  { letter: "R", colour: "var(--rp-raise)" },
  { letter: "3", colour: "var(--rp-raise)" },
  { letter: "J", colour: "var(--rp-allin)" },
  { letter: "C", colour: "var(--rp-call)" },
  { letter: "L", colour: "var(--rp-limp)" },
  { letter: "X", colour: "var(--rp-check)" },
  { letter: "F", colour: "var(--rp-fold)" },
];
/** Letters with which the hand is played. */
export const STRONG_LETTERS: ReadonlySet<string> = new Set(["R", "3", "J", "C"]);

export function letterColour(letter: string): string {
  return ACTION_LETTERS.find((a) => a.letter === letter)?.colour ?? "var(--rp-fold)";
}

export const ACTION_COLOURS = {
  raise: "var(--rp-raise)",
  call: "var(--rp-call)",
  check: "var(--rp-check)",
  fold: "var(--rp-fold)",
} as const;

/** 100 a ÷ b, 0 when b is 0. */
export function sharePct(a: number, b: number): number {
  return b === 0 ? 0 : (100 * a) / b;
}

function fixed2(v: number): string {
  return String(Math.round(v * 100) / 100);
}

/** A part of a cell's fill: a colour from one per cent to another of its width. */
export interface FillSegment {
  colour: string;
  from: number;
  to: number;
}

const REST_COLOUR = "var(--tf-surface-2)";

/**
 * The colour segments of a cell: each share s > 0 takes 100 s ÷ n per cent
 * after the ones before it (at most up to 100 %), the rest is the second
 * surface colour; no share gives the second surface colour whole.
 */
export function shareSegments(shares: ReadonlyArray<{ colour: string; count: number }>, n: number): FillSegment[] {
  const stops: FillSegment[] = [];
  let total = 0;
  for (const { colour, count } of shares) {
    if (!(count > 0) || n <= 0) continue;
    const to = Math.min(100, total + (100 * count) / n);
    stops.push({ colour, from: total, to });
    total = to;
  }
  if (stops.length === 0) return [{ colour: REST_COLOUR, from: 0, to: 100 }];
  if (total < 99.99) stops.push({ colour: REST_COLOUR, from: total, to: 100 });
  return stops;
}

/**
 * A background of consecutive colour segments (`shareSegments`); one
 * segment is its plain colour.
 */
export function shareGradient(shares: ReadonlyArray<{ colour: string; count: number }>, n: number): string {
  const stops = shareSegments(shares, n);
  if (stops.length === 1) return stops[0].colour;
  const parts = stops.map((s) => `${s.colour} ${fixed2(s.from)}% ${fixed2(s.to)}%`);
  return `linear-gradient(90deg, ${parts.join(", ")})`;
}

/**
 * The text colour that reads on a fill in both themes: "accent" the colour
 * on the accent, "light" and "dark" the same in both themes, "plain" the
 * theme's text colour; "plate" puts the text on a small plate of the
 * surface, for text that lies across fills that want different colours.
 */
export type Ink = "accent" | "light" | "dark" | "plain" | "plate";

const FILL_INKS: Readonly<Record<string, Ink>> = {
  [ACTION_COLOURS.raise]: "accent",
  "var(--rp-allin)": "accent",
  [ACTION_COLOURS.call]: "light",
  "var(--rp-limp)": "dark",
  [ACTION_COLOURS.check]: "plain",
  [ACTION_COLOURS.fold]: "plain",
  [REST_COLOUR]: "plain",
};

/** The ink of one fill colour; a colour mixed into the surface reads with the plain text colour. */
export function fillInk(colour: string): Ink {
  return FILL_INKS[colour] ?? "plain";
}

/** Where a cell's class label and its corner text lie, in per cent of its width. */
const LABEL_SPAN = [22, 78] as const;
const CORNER_SPAN = [78, 100] as const;

function inkOver(segments: readonly FillSegment[], [from, to]: readonly [number, number]): Ink {
  const inks = new Set(segments.filter((s) => s.to > from && s.from < to).map((s) => fillInk(s.colour)));
  if (inks.size === 1) return [...inks][0];
  return inks.size === 0 ? "plain" : "plate";
}

/** The classes that give a cell's label and corner the ink of the fill beneath them. */
export function inkClasses(segments: readonly FillSegment[]): string {
  return `ink-${inkOver(segments, LABEL_SPAN)} corner-${inkOver(segments, CORNER_SPAN)}`;
}

/** The ink classes of a cell in one colour. */
export function plainInkClasses(colour: string): string {
  return inkClasses([{ colour, from: 0, to: 100 }]);
}

/** The result colour of a value: the sign's colour mixed into the surface, stronger for larger values. */
export function resultTint(v: number, max: number): { background: string; strong: boolean } {
  const p = Math.round(12 + 70 * Math.sqrt(Math.min(1, Math.abs(v) / (max > 0 ? max : 1))));
  const colour = v >= 0 ? "var(--rp-pos)" : "var(--rp-neg)";
  return { background: `color-mix(in srgb, ${colour} ${p}%, var(--tf-surface))`, strong: p >= 55 };
}

/**
 * The ink of a result colour: the dark text once the colour is strong (a light
 * tint in the light theme, a bright one in the dark theme), else the plain text.
 */
export function resultInk(strong: boolean): string {
  return strong ? "ink-dark corner-dark" : "ink-plain corner-plain";
}
