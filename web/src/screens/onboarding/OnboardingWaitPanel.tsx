// The waiting panel: what to do to open PokerCraft and log in, the state of
// the login with the time waited, and below the browser checklist. All of
// it follows the store's browser state; only the clock is the panel's own.

import { Loader2, LogIn } from "lucide-react";
import { useState } from "react";
import { useI18n } from "../../i18n";
import { IdentityPanel, PreflightCard, useClock } from "../../widgets/browser";
import type { BrowserState } from "../../worker";
import { SETUP_ANCHOR_ID, WAIT_CLOCK_TICK_MS, waitedSeconds, waitedText } from "./onboardingSteps";

export interface OnboardingWaitPanelProps {
  browser: BrowserState;
  onReopen: () => void;
  onZip: () => void;
}

function scrollToSetup(): void {
  document.getElementById(SETUP_ANCHOR_ID)?.scrollIntoView({ behavior: "smooth", block: "start" });
}

export function OnboardingWaitPanel({ browser, onReopen, onZip }: OnboardingWaitPanelProps) {
  const { t, duration } = useI18n();
  const now = useClock(true, WAIT_CLOCK_TICK_MS);
  // Without a time from the worker the wait counts from the moment the panel appeared.
  const [shownAt] = useState(() => new Date().toISOString());
  const chrome = browser.kind === "chrome";
  const identifying = browser.status === "identifying";
  const statusRow = !identifying && browser.status !== "identity_failed";
  const waited = waitedText(waitedSeconds(browser.since || shownAt, now), duration);

  return (
    <div className="ob-panel ob-wait">
      <div className="ob-tile accent" aria-hidden="true">
        <LogIn size={22} />
      </div>
      <h1 className="ob-title">{t(chrome ? "ob.wait.title_chrome" : "ob.wait.title")}</h1>
      <p className="muted ob-body">{t(chrome ? "ob.wait.body_chrome" : "ob.wait.body")}</p>
      <IdentityPanel />
      {statusRow && (
        <div className="ob-wait-status" role="status" aria-live="polite">
          <Loader2 size={16} className="spin ob-wait-spinner" aria-hidden="true" />
          <span>{t(browser.status === "login_expired" ? "ob.wait.expired" : "ob.wait.status")}</span>
          <span className="faint num ob-wait-clock">{t("ob.wait.waited", { time: waited })}</span>
        </div>
      )}
      <div className="ob-hint">
        <div className="ob-hint-title">{t("ob.wait.after")}</div>
        <div className="ob-hint-example">
          <span className="dot good" aria-hidden="true" />
          {t("ob.wait.example")}
        </div>
        <p className="faint ob-hint-note">{t("ob.wait.note")}</p>
      </div>
      <div className="ob-actions">
        <button type="button" className="btn primary" onClick={onReopen}>
          {t("ob.wait.reopen")}
        </button>
        <button type="button" className="btn" onClick={onZip}>
          {t("ob.wait.zip")}
        </button>
        <button type="button" className="link ob-help" onClick={scrollToSetup}>
          {t("ob.wait.help")}
        </button>
      </div>
      {!identifying && (
        <div id={SETUP_ANCHOR_ID} className="ob-setup">
          <PreflightCard />
        </div>
      )}
    </div>
  );
}
