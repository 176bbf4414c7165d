// The header row of a sortable table: one column header per column, the
// sortable ones as buttons with the current column's direction.

import { ArrowDown, ArrowUp } from "lucide-react";
import type { ReactNode } from "react";

export type SortDirection = "asc" | "desc";

export interface TableSort<C extends string> {
  column: C;
  direction: SortDirection;
}

export interface SortColumn<C extends string> {
  /** The column's sort key, or null for a column that does not sort. */
  column: C | null;
  label: ReactNode;
  /** A column of numbers: right-aligned. */
  num?: boolean;
  /** React key when the column has no sort key. */
  key?: string;
}

export interface SortHeaderProps<C extends string> {
  columns: ReadonlyArray<SortColumn<C>>;
  sort: TableSort<C>;
  onSort: (column: C) => void;
}

export function SortHeader<C extends string>({ columns, sort, onSort }: SortHeaderProps<C>) {
  return (
    <thead>
      <tr>
        {columns.map(({ column, label, num, key }, i) => {
          const current = column !== null && column === sort.column;
          return (
            <th
              key={column ?? key ?? i}
              scope="col"
              className={num ? "num" : undefined}
              aria-sort={current ? (sort.direction === "asc" ? "ascending" : "descending") : undefined}
            >
              {column === null ? (
                label
              ) : (
                <button type="button" className="bare-button sort-button" onClick={() => onSort(column)}>
                  {label}
                  {current &&
                    (sort.direction === "asc" ? (
                      <ArrowUp size={12} aria-hidden="true" />
                    ) : (
                      <ArrowDown size={12} aria-hidden="true" />
                    ))}
                </button>
              )}
            </th>
          );
        })}
      </tr>
    </thead>
  );
}
