// Progress of the worker's identification of the logged-in account, or its
// failure with a retry. Everything shown comes from the store's browser
// state; only the clocks are the panel's own.

import { AlertCircle, Loader2, RotateCw } from "lucide-react";
import { hasString, useI18n } from "../../i18n";
import { useWorker, type JsonObject } from "../../worker";
import {
  CLOCK_TICK_MS,
  DEFAULT_IDENTITY_CODE,
  IDENTITY_RETRIES_SHOWN,
  elapsedSeconds,
  formatClock,
  identityPanelShown,
  incidentExplanationKey,
} from "./browserChecks";
import { FixButtons } from "./FixButtons";
import { useClock } from "./timers";
import "./browser.css";

export function IdentityPanel() {
  const { t } = useI18n();
  const { state, call } = useWorker();
  const browser = state.browser;
  const shown = identityPanelShown(browser.status);
  // Only the running identification shows clocks.
  const now = useClock(browser.status === "identifying", CLOCK_TICK_MS);
  if (!shown) return null;

  const nickname = typeof browser.nickname === "string" ? browser.nickname : "";

  if (browser.status === "identity_failed") {
    const code = browser.code || DEFAULT_IDENTITY_CODE;
    return (
      <div className="identity-panel failed crit" role="alert">
        <div className="identity-head">
          <AlertCircle size={18} className="identity-icon" aria-hidden="true" />
          <strong>{t("identity.failed", { nick: nickname })}</strong>
        </div>
        <p className="muted identity-explain">
          {t(incidentExplanationKey(code, ["retried", "code"]), { retried: IDENTITY_RETRIES_SHOWN, code })}
        </p>
        <div className="identity-actions">
          <FixButtons code={code} />
          <button type="button" className="btn" onClick={() => void call("browser.identify", {})}>
            <RotateCw size={15} aria-hidden="true" />
            {t("identity.retry")}
          </button>
          <span className="faint identity-tech">{t("needs.tech", { code })}</span>
        </div>
      </div>
    );
  }

  const step = browser.step || "start";
  const stepKey = `identity.step.${step}`;
  const stepArgs: JsonObject = browser.step_args ?? {};
  return (
    <div className="identity-panel running" role="status" aria-live="polite">
      <div className="identity-row">
        <Loader2 size={18} className="spin identity-spinner" aria-hidden="true" />
        <strong className="identity-title">
          {t("identity.title")}
          {nickname !== "" && ` · ${nickname}`}
        </strong>
        <span className="faint num identity-clock">
          {t("identity.total", { time: formatClock(elapsedSeconds(browser.since, now)) })}
        </span>
      </div>
      <div className="identity-row">
        <span className="identity-step">{hasString(stepKey) ? t(stepKey, stepArgs) : step}</span>
        <span className="faint num identity-clock">
          {t("identity.step_time", { time: formatClock(elapsedSeconds(browser.step_since, now)) })}
        </span>
      </div>
      <p className="faint identity-why">{t("identity.why")}</p>
    </div>
  );
}
