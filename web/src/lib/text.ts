// Text lengths as the worker counts them: in characters (Unicode code points),
// so an emoji or a flag's two halves count as the worker counts them, not as
// the UTF-16 units of a JavaScript string.

/** The number of characters (code points) of `text`. */
export function textLength(text: string): number {
  let length = 0;
  for (const _character of text) length += 1;
  return length;
}

/** `text` cut to its first `max` characters (code points), never inside one. */
export function cutText(text: string, max: number): string {
  // A text no longer in UTF-16 units than `max` has no more characters than that.
  if (text.length <= max) return text;
  let end = 0;
  let count = 0;
  for (const character of text) {
    if (count === max) break;
    end += character.length;
    count += 1;
  }
  return text.slice(0, end);
}
