// Texts made from the worker's values, with the value itself where no text exists.

import { hasString } from "../../i18n";

type Translate = (key: string, args?: Record<string, unknown>) => string;

/** The label of a review tag (`hd.tag.<tag>`), or the tag itself. */
export function tagLabel(t: Translate, tag: string): string {
  const key = `hd.tag.${tag}`;
  return hasString(key) ? t(key) : tag;
}

/** The label of a preflop situation (`hd.sit.<sit>`), or the situation itself. */
export function situationLabel(t: Translate, sit: string): string {
  const key = `hd.sit.${sit}`;
  return hasString(key) ? t(key) : sit;
}

/** The label of an opponent type (`hd.type.<type>`), or the type itself. */
export function playerTypeLabel(t: Translate, type: string): string {
  const key = `hd.type.${type}`;
  return hasString(key) ? t(key) : type;
}
