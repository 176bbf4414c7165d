// Tones shared by banners, pills, dots and status texts. "Neutral" is the
// absence of a tone: it adds no class.

export type Tone = "good" | "accent" | "warn" | "crit";

/** A tone, or the neutral tone (spelled out, or left empty). */
export type AnyTone = Tone | "neutral" | null | undefined;

export const TONES: readonly Tone[] = ["good", "accent", "warn", "crit"];

export function isTone(value: unknown): value is Tone {
  return typeof value === "string" && (TONES as readonly string[]).includes(value);
}

/** The style class of a tone; empty for the neutral tone. */
export function toneClass(tone: AnyTone): string {
  return isTone(tone) ? tone : "";
}

/** Joins the truthy class names with single spaces. */
export function classNames(...parts: ReadonlyArray<string | false | null | undefined>): string {
  return parts.filter((part): part is string => typeof part === "string" && part !== "").join(" ");
}
