import type { ReactNode } from "react";
import { classNames, toneClass, type AnyTone } from "./tone";

export interface BannerProps {
  tone?: AnyTone;
  icon?: ReactNode;
  children?: ReactNode;
  action?: ReactNode;
  /** Extra classes for a banner with a look of its own. */
  className?: string;
}

/** The role a banner of a tone takes: warnings and failures interrupt. */
export function bannerRole(tone: AnyTone): "alert" | "status" {
  return tone === "crit" || tone === "warn" ? "alert" : "status";
}

/** A one-row message in a tone: icon, text filling the row, action at the end. */
export function Banner({ tone, icon, children, action, className }: BannerProps) {
  return (
    <div className={classNames("banner", toneClass(tone), className)} role={bannerRole(tone)}>
      {icon !== undefined && icon !== null && (
        <span className="banner-icon" aria-hidden="true">
          {icon}
        </span>
      )}
      <div className="banner-text">{children}</div>
      {action !== undefined && action !== null && action !== false && <div className="banner-action">{action}</div>}
    </div>
  );
}
