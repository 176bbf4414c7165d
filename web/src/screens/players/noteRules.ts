// The rules of the player's own note and tags on an opponent. Lengths are in
// characters (code points), as the worker counts them.

import { cutText } from "../../lib";

export const PLAYER_NOTE_MAX = 5000;
/** The length PokerCraft shows of a note; the short note is measured against it. */
export const SHORT_NOTE_GUIDE = 1000;
export const TAG_MAX_COUNT = 20;
export const TAG_MAX_LENGTH = 40;
export const COPY_CONFIRM_MS = 2000;

/** The existing note, a blank line and the text (the text alone on an empty note), at most 5,000 characters. */
export function appendNoteText(existing: string | null | undefined, text: string): string {
  const head = (existing ?? "").trimEnd();
  const joined = head === "" ? text : `${head}\n\n${text}`;
  return cutText(joined, PLAYER_NOTE_MAX);
}

/** The tags with one more, or null when nothing changes (empty, already there, or the list is full). */
export function addNoteTag(tags: readonly string[], text: string): string[] | null {
  const tag = cutText(text.trim(), TAG_MAX_LENGTH);
  if (tag === "" || tags.includes(tag)) return null;
  const next = [...tags, tag].slice(0, TAG_MAX_COUNT);
  return next.length === tags.length && next.every((value, i) => value === tags[i]) ? null : next;
}

export function removeNoteTag(tags: readonly string[], tag: string): string[] {
  return tags.filter((value) => value !== tag);
}

/** The suggestions not yet among the tags. */
export function tagSuggestions(presets: readonly string[], tags: readonly string[]): string[] {
  return presets.filter((preset) => !tags.includes(preset));
}

/** The day a note was written, when its time text begins with one. */
export function noteDay(writtenAt: string | null | undefined): string | null {
  if (typeof writtenAt !== "string") return null;
  const day = writtenAt.slice(0, 10);
  return /^\d{4}-\d{2}-\d{2}$/.test(day) ? day : null;
}
