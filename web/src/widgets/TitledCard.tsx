// A card with a title that names it for assistive technology, an optional
// sub-line under the title and optional controls beside them.

import type { ReactNode } from "react";
import { classNames } from "../design";

export interface TitledCardProps {
  /** The title's element id; the card is labelled by it. */
  id: string;
  title: ReactNode;
  sub?: ReactNode;
  /** Controls at the right of the title (a search field, a choice). */
  actions?: ReactNode;
  className?: string;
  children?: ReactNode;
}

export function TitledCard({ id, title, sub, actions, className, children }: TitledCardProps) {
  const head = (
    <>
      <h2 id={id} className="card-title">
        {title}
      </h2>
      {sub !== undefined && sub !== null && sub !== "" && <p className="muted card-sub">{sub}</p>}
    </>
  );
  return (
    <section className={classNames("card", className)} aria-labelledby={id}>
      {actions === undefined ? (
        head
      ) : (
        <div className="card-head">
          <div>{head}</div>
          {actions}
        </div>
      )}
      {children}
    </section>
  );
}
