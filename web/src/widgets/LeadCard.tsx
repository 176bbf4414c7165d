// The prominent card on top of a page that says what to do next: an eyebrow
// over the title, the body below, the actions at the side. Its tone colours
// the edge and the wash; `busy` tells assistive technology it is updating.

import type { ReactNode } from "react";
import { classNames, type AnyTone } from "../design";
import "./LeadCard.css";

export interface LeadCardProps {
  tone?: AnyTone;
  eyebrow: ReactNode;
  icon?: ReactNode;
  title: ReactNode;
  children?: ReactNode;
  actions?: ReactNode;
  busy?: boolean;
}

export function LeadCard({ tone, eyebrow, icon, title, children, actions, busy = false }: LeadCardProps) {
  return (
    <section className={classNames("lead-card lead-card-row", tone ?? "neutral")} aria-busy={busy}>
      {icon !== undefined && icon !== null && (
        <span className="lead-card-icon" aria-hidden="true">
          {icon}
        </span>
      )}
      <div className="lead-card-main">
        <div className="lead-card-eyebrow">{eyebrow}</div>
        <h2 className="lead-card-title">{title}</h2>
        {children !== undefined && children !== null && <div className="lead-card-body">{children}</div>}
      </div>
      {actions !== undefined && actions !== null && actions !== false && (
        <div className="lead-card-actions">{actions}</div>
      )}
    </section>
  );
}
