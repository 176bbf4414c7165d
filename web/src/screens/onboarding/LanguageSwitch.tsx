// The language switch of the onboarding rail: Vietnamese and English, each
// named in its own language.

import { Languages } from "lucide-react";
import { Fragment } from "react";
import { translate, type Language } from "../../i18n";
import { classNames } from "../../design";

/** The languages offered, in the order shown. */
export const SWITCH_LANGUAGES: readonly Language[] = ["vi", "en"];

export interface LanguageSwitchProps {
  /** The language the page shows. */
  locale: Language;
  onPick: (language: Language) => void;
}

export function LanguageSwitch({ locale, onPick }: LanguageSwitchProps) {
  return (
    <div className="ob-lang">
      <Languages size={15} className="ob-lang-icon" aria-hidden="true" />
      {SWITCH_LANGUAGES.map((code, index) => (
        <Fragment key={code}>
          {index > 0 && (
            <span className="faint" aria-hidden="true">
              ·
            </span>
          )}
          <button
            type="button"
            lang={code}
            className={classNames("ob-lang-option", code === locale && "on")}
            aria-pressed={code === locale}
            onClick={() => {
              if (code !== locale) onPick(code);
            }}
          >
            {translate(code, `lang.${code}`)}
          </button>
        </Fragment>
      ))}
    </div>
  );
}
