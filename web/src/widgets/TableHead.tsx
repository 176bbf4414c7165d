// The header row of a table whose columns do not sort: one column header per
// column, numbers right-aligned, a header only for assistive technology
// where the column shows no title.

import type { ReactNode } from "react";

export interface HeadColumn {
  label?: ReactNode;
  /** A column of numbers: right-aligned. */
  num?: boolean;
  /** The label is read out but not shown. */
  hidden?: boolean;
}

export interface TableHeadProps {
  /** The columns in order; `false` leaves a column out. */
  columns: ReadonlyArray<HeadColumn | false>;
}

export function TableHead({ columns }: TableHeadProps) {
  return (
    <thead>
      <tr>
        {columns
          .filter((column): column is HeadColumn => column !== false)
          .map(({ label, num, hidden }, i) => (
            <th key={i} scope="col" className={num ? "num" : undefined}>
              {hidden ? <span className="sr-only">{label}</span> : label}
            </th>
          ))}
      </tr>
    </thead>
  );
}
