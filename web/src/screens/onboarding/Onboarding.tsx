// The first-run screen: a rail with the steps and the language switch, and
// the panel of where the user stands (welcome, waiting for the PokerCraft
// login, connected). The position follows the store, so opening PokerCraft
// and logging in move the screen on without a click. Leaving it records the
// `onboarded` setting.

import { Check, CheckCircle2, ExternalLink, FileArchive, Sparkles } from "lucide-react";
import { useState } from "react";
import { BrandMark, BrandName, classNames } from "../../design";
import { useI18n, type Language } from "../../i18n";
import type { Go } from "../../navigation/router";
import type { Route } from "../../navigation/routes";
import { useWorker } from "../../worker";
import { ExtensionCard } from "./ExtensionCard";
import { LanguageSwitch } from "./LanguageSwitch";
import { OnboardingWaitPanel } from "./OnboardingWaitPanel";
import {
  currentStep,
  extensionReady,
  isChromeOnboarding,
  onboardingPosition,
  railSteps,
  stepState,
  storeExtensionReady,
} from "./onboardingSteps";
import "./onboarding.css";

export interface OnboardingProps {
  /** The language the page shows. */
  locale: Language;
  go: Go;
}

function StepRail({ chromeMode, current }: { chromeMode: boolean; current: number }) {
  const { t } = useI18n();
  return (
    <ol className="ob-steps" aria-label={t("ob.rail.label")}>
      {railSteps(chromeMode).map((step, index) => {
        const number = index + 1;
        const state = stepState(number, current);
        return (
          <li
            key={step.titleKey}
            className={classNames("ob-step", state)}
            aria-current={state === "current" ? "step" : undefined}
          >
            <span className="ob-step-badge" aria-hidden="true">
              {state === "done" ? <Check size={14} strokeWidth={3} /> : number}
            </span>
            <span className="ob-step-text">
              <span className="ob-step-title">
                {t(step.titleKey)}
                {state === "done" && <span className="sr-only"> · {t("ob.step.done")}</span>}
              </span>
              <span className="ob-step-desc">{t(step.descKey)}</span>
            </span>
          </li>
        );
      })}
    </ol>
  );
}

export function Onboarding({ locale, go }: OnboardingProps) {
  const { t } = useI18n();
  const { state, call, updateSettings } = useWorker();
  // The extension card's last report; before its first one, the store's value when the screen opened.
  const [extensionReport, setExtensionReport] = useState(() => storeExtensionReady(state.chrome));

  const chromeMode = isChromeOnboarding(state);
  const ready = extensionReady(chromeMode, storeExtensionReady(state.chrome), extensionReport);
  const position = onboardingPosition(state.account, state.browser.status);
  const current = currentStep(chromeMode, position, ready);

  const openLogin = () => void call("browser.open_login", {});
  const leave = (route: Route) => {
    // The patch reaches the store at once, which ends onboarding; the route follows once the worker answered.
    const next = () => go(route);
    void updateSettings({ onboarded: true }).then(next, next);
  };

  return (
    <div className="onboarding">
      <aside className="ob-rail">
        <div className="ob-brand">
          <BrandMark size={32} />
          <BrandName />
        </div>
        <StepRail chromeMode={chromeMode} current={current} />
        <div className="ob-rail-foot">
          <LanguageSwitch locale={locale} onPick={(language) => void updateSettings({ language })} />
        </div>
      </aside>
      <main className="ob-main" id="main">
        {position === 1 && (
          <div className="ob-panel ob-welcome">
            <div className="ob-tile accent" aria-hidden="true">
              <Sparkles size={22} />
            </div>
            <h1 className="ob-title">{t("ob.welcome.title")}</h1>
            <p className="ob-body">{t(chromeMode ? "ob.welcome.body_chrome" : "ob.welcome.body")}</p>
            <p className="faint ob-disclaimer">{t("app.disclaimer")}</p>
            {chromeMode && <ExtensionCard onReady={setExtensionReport} />}
            <div className="ob-actions">
              <button type="button" className="btn primary" onClick={openLogin} disabled={!ready}>
                <ExternalLink size={15} aria-hidden="true" />
                {t("ob.welcome.start")}
              </button>
              <button type="button" className="btn" onClick={() => leave("collect/zip")}>
                <FileArchive size={15} aria-hidden="true" />
                {t("ob.welcome.zip")}
              </button>
            </div>
          </div>
        )}
        {position === 2 && (
          <OnboardingWaitPanel browser={state.browser} onReopen={openLogin} onZip={() => leave("collect/zip")} />
        )}
        {position === 3 && state.account !== null && (
          <div className="ob-panel ob-connected">
            <div className="ob-tile good" aria-hidden="true">
              <CheckCircle2 size={22} />
            </div>
            <h1 className="ob-title">{t("ob.connected.title")}</h1>
            <p className="ob-connected-line">
              <span className="dot good" aria-hidden="true" />
              {t("conn.connected", { nick: state.account.nickname, brand: state.account.brand })}
            </p>
            <div className="ob-actions">
              <button type="button" className="btn primary" onClick={() => leave("collect")}>
                {t("ob.connected.next")}
              </button>
            </div>
          </div>
        )}
      </main>
    </div>
  );
}
