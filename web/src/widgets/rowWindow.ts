// Which rows of a long table to draw: those in the visible band and a few
// on either side, with the height of the rows left out above and below.

/** The rows drawn, [from, to), and the heights that stand in for the others. */
export interface RowWindow {
  from: number;
  to: number;
  /** Height of the rows before `from`, in pixels. */
  before: number;
  /** Height of the rows from `to` on, in pixels. */
  after: number;
}

export interface RowWindowInput {
  count: number;
  /** The height of row `index`: measured once drawn, else an estimate. */
  height: (index: number) => number;
  /** The visible band, in pixels from the top of the first row. */
  top: number;
  bottom: number;
  /** Rows drawn beyond each edge of the band. */
  overscan: number;
  /**
   * A row drawn wherever the band is, with `overscan` rows on either side:
   * the row holding the focus, so that the keyboard can always move on to
   * the next row before the band has caught up with it.
   */
  keep?: number | null;
}

/** Every row drawn: for a table with no layout to go by. */
export function wholeWindow(count: number): RowWindow {
  return { from: 0, to: Math.max(0, count), before: 0, after: 0 };
}

export function rowWindow({ count, height, top, bottom, overscan, keep = null }: RowWindowInput): RowWindow {
  if (count <= 0) return wholeWindow(0);
  const offsets: number[] = [0];
  for (let index = 0; index < count; index += 1) offsets.push(offsets[index] + height(index));
  // The first row that ends below the band's top, and the first that starts at or below its bottom.
  let first = 0;
  while (first < count && offsets[first + 1] <= top) first += 1;
  let last = first;
  while (last < count && offsets[last] < bottom) last += 1;
  let from = Math.max(0, Math.min(first, last) - overscan);
  let to = Math.min(count, Math.max(first, last) + overscan);
  if (keep !== null && keep >= 0 && keep < count) {
    from = Math.min(from, Math.max(0, keep - overscan));
    to = Math.max(to, Math.min(count, keep + 1 + overscan));
  }
  return { from, to, before: offsets[from], after: offsets[count] - offsets[to] };
}

/** True when the two windows draw the same rows with the same stand-in heights (to the pixel). */
export function sameWindow(a: RowWindow, b: RowWindow): boolean {
  return a.from === b.from && a.to === b.to && Math.abs(a.before - b.before) < 1 && Math.abs(a.after - b.after) < 1;
}
