import type { ReactNode } from "react";
import { ChevronRight } from "lucide-react";

/** One breadcrumb: a link when it has an href or a click handler. */
export interface Crumb {
  label: ReactNode;
  href?: string;
  onClick?: () => void;
}

export interface PageHeaderProps {
  title: ReactNode;
  subtitle?: ReactNode;
  crumbs?: readonly Crumb[];
  actions?: ReactNode;
}

function CrumbItem({ crumb, last }: { crumb: Crumb; last: boolean }) {
  if (crumb.href !== undefined) {
    return (
      <a className="link" href={crumb.href} onClick={crumb.onClick}>
        {crumb.label}
      </a>
    );
  }
  if (crumb.onClick !== undefined) {
    return (
      <button type="button" className="link" onClick={crumb.onClick}>
        {crumb.label}
      </button>
    );
  }
  return <span aria-current={last ? "page" : undefined}>{crumb.label}</span>;
}

/** The header of a screen: breadcrumbs, the first-level title, subtitle and actions. */
export function PageHeader({ title, subtitle, crumbs, actions }: PageHeaderProps) {
  const hasCrumbs = crumbs !== undefined && crumbs.length > 0;
  return (
    <header className="page-head">
      {hasCrumbs && (
        <div className="crumbs">
          {crumbs.map((crumb, index) => (
            <span key={index} className="crumb">
              {index > 0 && <ChevronRight className="crumb-sep" size={13} aria-hidden="true" />}
              <CrumbItem crumb={crumb} last={index === crumbs.length - 1} />
            </span>
          ))}
        </div>
      )}
      <div className="page-head-row">
        <div className="page-head-text">
          <h1 className="title">{title}</h1>
          {subtitle !== undefined && subtitle !== null && subtitle !== "" && <p className="subtitle">{subtitle}</p>}
        </div>
        {actions !== undefined && actions !== null && actions !== false && <div className="actions">{actions}</div>}
      </div>
    </header>
  );
}
