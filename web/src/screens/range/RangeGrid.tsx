// The starting-hand grid: 13 rows of 13 cells, one of them in the tab
// order, moved between with the arrow keys, Home and End.

import { useRef, useState, type CSSProperties, type KeyboardEvent } from "react";
import { classNames } from "../../design";
import { GRID_CLASSES, GRID_SIZE, gridMove } from "./grid";

/** How one cell with data is drawn. */
export interface CellView {
  style?: CSSProperties;
  className?: string;
  corner?: string;
  label: string;
}

export interface RangeGridProps {
  /** The grid's accessible name. */
  label: string;
  view: (cls: string) => CellView | null | undefined;
  active: string | null;
  onActive: (cls: string | null) => void;
  /** Opens a cell with data (click, Enter or Space). */
  onActivate?: (cls: string) => void;
}

export function RangeGrid({ label, view, active, onActive, onActivate }: RangeGridProps) {
  const [tabStop, setTabStop] = useState(0);
  const cells = useRef<Array<HTMLDivElement | null>>([]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>, index: number, cls: string, hasData: boolean) => {
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      if (hasData && onActivate !== undefined) onActivate(cls);
      return;
    }
    const next = gridMove(index, event.key);
    if (next === null) return;
    event.preventDefault();
    setTabStop(next);
    cells.current[next]?.focus();
  };

  const rows = Array.from({ length: GRID_SIZE }, (_, i) => i);
  return (
    <div
      className="rgrid"
      role="grid"
      aria-label={label}
      onMouseLeave={() => onActive(null)}
      onBlur={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) onActive(null);
      }}
    >
      {rows.map((i) => (
        <div className="rgrid-row" role="row" key={i}>
          {rows.map((j) => {
            const index = i * GRID_SIZE + j;
            const cls = GRID_CLASSES[index];
            const v = view(cls) ?? null;
            const hasData = v !== null;
            const link = hasData && onActivate !== undefined;
            return (
              <div
                key={j}
                ref={(el) => {
                  cells.current[index] = el;
                }}
                role="gridcell"
                tabIndex={index === tabStop ? 0 : -1}
                aria-disabled={hasData ? undefined : true}
                aria-selected={active === cls}
                aria-label={hasData ? `${cls}: ${v.label}` : cls}
                className={classNames(
                  "rcell",
                  !hasData && "none",
                  active === cls && "on",
                  link && "link",
                  v?.className,
                )}
                style={v?.style}
                onMouseEnter={() => onActive(cls)}
                onFocus={() => {
                  setTabStop(index);
                  onActive(cls);
                }}
                onClick={() => {
                  if (link) onActivate(cls);
                }}
                onKeyDown={(event) => onKeyDown(event, index, cls, hasData)}
              >
                <span className="rcell-cls">{cls}</span>
                {v?.corner !== undefined && v.corner !== "" && <span className="rcell-corner">{v.corner}</span>}
              </div>
            );
          })}
        </div>
      ))}
    </div>
  );
}
