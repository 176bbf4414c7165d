// The scope choice of the collect setup: new hands, a range of days (with
// its two day fields) or ZIP files.

import { CalendarRange, Download, FileArchive } from "lucide-react";
import { classNames } from "../../design";
import { useI18n, type I18n } from "../../i18n";
import { DayField } from "../../widgets";
import type { Scope } from "./setup";

const SCOPES: readonly Scope[] = ["new", "range", "zip"];

/** The days of a "range" collection. */
export interface DayRange {
  from: string;
  to: string;
}

function ScopeIcon({ scope }: { scope: Scope }) {
  if (scope === "range") return <CalendarRange size={15} aria-hidden="true" />;
  if (scope === "zip") return <FileArchive size={15} aria-hidden="true" />;
  return <Download size={15} aria-hidden="true" />;
}

function scopeDescription(scope: Scope, lastCollectedAt: string | undefined, i18n: I18n): string {
  if (scope !== "new") return i18n.t(`scope.${scope}.d`);
  if (typeof lastCollectedAt === "string" && lastCollectedAt !== "") {
    return i18n.t("scope.new.d", { when: i18n.dateTime(lastCollectedAt) });
  }
  return i18n.t("scope.new.d_first");
}

export interface ScopeChoiceProps {
  scope: Scope;
  range: DayRange;
  /** When the account's hands were last collected, for the "new" scope's description. */
  lastCollectedAt: string | undefined;
  onScope: (scope: Scope) => void;
  onDate: (edge: keyof DayRange, day: string) => void;
}

export function ScopeChoice({ scope, range, lastCollectedAt, onScope, onDate }: ScopeChoiceProps) {
  const i18n = useI18n();
  const { t } = i18n;
  return (
    <>
      <fieldset className="collect-scope">
        <legend className="sr-only">{t("collect.scope_label")}</legend>
        {SCOPES.map((option) => (
          <label key={option} className={classNames("option", scope === option && "checked")}>
            <input
              type="radio"
              className="sr-only"
              name="collect-scope"
              value={option}
              checked={scope === option}
              onChange={() => onScope(option)}
            />
            <span className="option-title">
              <ScopeIcon scope={option} /> {t(`scope.${option}.t`)}
            </span>
            <span className="option-desc">{scopeDescription(option, lastCollectedAt, i18n)}</span>
          </label>
        ))}
      </fieldset>
      {scope === "range" && (
        <div className="collect-dates">
          <label>
            <span>{t("scope.from")}</span>
            <DayField value={range.from} max={range.to} onChange={(day) => onDate("from", day)} />
          </label>
          <label>
            <span>{t("scope.to")}</span>
            <DayField value={range.to} min={range.from} onChange={(day) => onDate("to", day)} />
          </label>
        </div>
      )}
    </>
  );
}
