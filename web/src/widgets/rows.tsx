// Clickable table rows and focusable elements that act on Enter and Space.

import type { HTMLAttributes, KeyboardEvent, MouseEvent, ReactNode } from "react";

function open(href: string): void {
  window.location.hash = href;
}

/** Props of a table row that opens `href` (a location hash such as "#/hands/42") when clicked. */
export function rowClick(href: string): HTMLAttributes<HTMLTableRowElement> {
  return { className: "row-click", onClick: () => open(href) };
}

export interface RowLinkProps {
  href: string;
  /** The link's text, or its accessible name when children are given. */
  label: string;
  children?: ReactNode;
}

/** The real link inside a clickable row; its click does not reach the row, and Space opens it too. */
export function RowLink({ href, label, children }: RowLinkProps) {
  const withChildren = children !== undefined && children !== null;
  return (
    <a
      className="row-open"
      href={href}
      aria-label={withChildren ? label : undefined}
      onClick={(event: MouseEvent<HTMLAnchorElement>) => event.stopPropagation()}
      onKeyDown={(event: KeyboardEvent<HTMLAnchorElement>) => {
        if (event.key === " ") {
          event.preventDefault();
          event.stopPropagation();
          open(href);
        }
      }}
    >
      {withChildren ? children : label}
    </a>
  );
}

/** Props of a focusable element (a tab stop) that runs `action` on a click, Enter or Space. */
export function keyActivate(action: () => void): HTMLAttributes<HTMLElement> {
  return {
    tabIndex: 0,
    onClick: () => action(),
    onKeyDown: (event: KeyboardEvent<HTMLElement>) => {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        action();
      }
    },
  };
}
