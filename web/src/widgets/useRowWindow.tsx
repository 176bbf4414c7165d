// Long tables draw only the rows on screen (and a few around them): the
// rows left out are stood in for by one empty row above and one below, of
// their height, so the scroll bar and the page's length stay as they are.
// Scrolling, a resize or a change of the layout around the table draws the
// rows that come into view. The row holding the focus is always drawn, with
// the rows around it, as soon as it takes the focus: the keyboard moves on
// row by row however fast the keys come, and the focus stays in its row
// while the table is scrolled away from it.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { rowWindow, sameWindow, wholeWindow, type RowWindow } from "./rowWindow";

/** Rows drawn before the table has been measured. */
const FIRST_ROWS = 30;

export interface RowWindowOptions {
  /** The height of a row before any has been drawn, in pixels. */
  estimate?: number;
  /** Rows drawn beyond each edge of the visible band. */
  overscan?: number;
}

/** The ancestors that may cut the table off (those that do not let their content overflow). */
function clippingAncestors(element: Element): Element[] {
  const found: Element[] = [];
  for (let node = element.parentElement; node !== null; node = node.parentElement) {
    if (getComputedStyle(node).overflowY !== "visible") found.push(node);
  }
  return found;
}

/** The drawn rows' heights by index (a row may be several <tr> elements). */
function measuredRows(body: HTMLTableSectionElement): Map<number, number> {
  const heights = new Map<number, number>();
  for (const row of body.querySelectorAll<HTMLTableRowElement>(":scope > tr[data-row]")) {
    const index = Number(row.dataset.row);
    heights.set(index, (heights.get(index) ?? 0) + row.getBoundingClientRect().height);
  }
  return heights;
}

/**
 * The window of `count` rows to draw in the table whose body is `body`;
 * each drawn row's <tr> elements carry data-row with the row's index.
 * Where the page has no layout (no viewport height), every row is drawn.
 */
export function useRowWindow(
  body: RefObject<HTMLTableSectionElement | null>,
  count: number,
  { estimate = 40, overscan = 8 }: RowWindowOptions = {},
): RowWindow {
  const heights = useRef(new Map<number, number>());
  const clips = useRef<Element[] | null>(null);
  const focused = useRef<number | null>(null);
  const [shown, setShown] = useState<RowWindow>(() => ({ ...wholeWindow(Math.min(count, FIRST_ROWS)) }));

  const update = useCallback(() => {
    const element = body.current;
    if (element === null) return;
    const viewport = document.documentElement.clientHeight;
    let next: RowWindow;
    if (viewport <= 0) {
      next = wholeWindow(count);
    } else {
      for (const [index, height] of measuredRows(element)) if (height > 0) heights.current.set(index, height);
      // A row not drawn yet is taken to be as high as the drawn ones are on average.
      const known = [...heights.current.values()];
      const typical = known.length > 0 ? known.reduce((sum, height) => sum + height, 0) / known.length : estimate;
      clips.current ??= clippingAncestors(element);
      let bandTop = 0;
      let bandBottom = viewport;
      for (const clip of clips.current) {
        const rect = clip.getBoundingClientRect();
        bandTop = Math.max(bandTop, rect.top);
        bandBottom = Math.min(bandBottom, rect.bottom);
      }
      const top = element.getBoundingClientRect().top;
      next = rowWindow({
        count,
        height: (index) => heights.current.get(index) ?? typical,
        top: bandTop - top,
        bottom: bandBottom - top,
        overscan,
        keep: focused.current,
      });
    }
    setShown((current) => (sameWindow(current, next) ? current : next));
  }, [body, count, estimate, overscan]);

  // After every render: the rows just drawn are measured and the window follows.
  useLayoutEffect(update);

  useEffect(() => {
    let frame = 0;
    const schedule = () => {
      if (frame === 0) {
        frame = requestAnimationFrame(() => {
          frame = 0;
          update();
        });
      }
    };
    document.addEventListener("scroll", schedule, { capture: true, passive: true });
    addEventListener("resize", schedule);
    // The layout around the table may move it (a card above it loads) without
    // any scroll: a stand-in row coming into view says so.
    const moved = typeof IntersectionObserver === "undefined" ? null : new IntersectionObserver(schedule);
    const element = body.current;
    if (moved !== null && element !== null) {
      for (const row of element.querySelectorAll(":scope > tr.row-spacer")) moved.observe(row);
    }
    // Not left to the next frame: the next key may come first.
    const focusIn = (event: FocusEvent) => {
      const row = event.target instanceof Element ? event.target.closest<HTMLElement>("tr[data-row]") : null;
      focused.current = row === null ? null : Number(row.dataset.row);
      update();
    };
    const focusOut = (event: FocusEvent) => {
      if (!(event.relatedTarget instanceof Node && element?.contains(event.relatedTarget))) focused.current = null;
    };
    element?.addEventListener("focusin", focusIn);
    element?.addEventListener("focusout", focusOut);
    return () => {
      element?.removeEventListener("focusin", focusIn);
      element?.removeEventListener("focusout", focusOut);
      cancelAnimationFrame(frame);
      document.removeEventListener("scroll", schedule, { capture: true });
      removeEventListener("resize", schedule);
      moved?.disconnect();
    };
  }, [body, update, shown]);

  const to = Math.min(shown.to, count);
  return { from: Math.min(shown.from, to), to, before: shown.before, after: shown.after };
}

/** The empty row that stands in for rows not drawn. */
export function SpacerRow({ height, columns }: { height: number; columns: number }) {
  if (height <= 0) return null;
  return (
    <tr className="row-spacer" aria-hidden="true">
      <td colSpan={columns} style={{ height, padding: 0, border: 0 }} />
    </tr>
  );
}
