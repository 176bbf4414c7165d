// The three banners above every screen.
import { CircleAlert, Hand, LoaderCircle, MonitorSmartphone } from "lucide-react";
import { Banner } from "../design";
import { useI18n } from "../i18n";
import { isObject } from "../lib/json";
import { jobIsRunning, useWorker } from "../worker";
import { elapsedText } from "./status";
import { useNow } from "./useNow";

/** A newer release of the app has already used this computer's data. */
export function AppOutdatedBanner() {
  const { state } = useWorker();
  const { t } = useI18n();
  const outdated = state.appOutdated;
  if (outdated === null) return null;
  return (
    <Banner tone="crit" icon={<CircleAlert />}>
      {t("app.outdated", { current: outdated.current, newest: outdated.newest })}
    </Banner>
  );
}

/** The worker drives the browser in front of the user, or a collection runs. */
export function BrowserInUseBanner() {
  const { state } = useWorker();
  const { t } = useI18n();
  const foreground = isObject(state.browser.foreground) ? state.browser.foreground : null;
  const now = useNow(foreground !== null);

  if (foreground !== null) {
    const args = isObject(foreground.args) ? foreground.args : {};
    const hands = typeof args.hands === "number" ? args.hands : 0;
    const since = typeof foreground.since === "string" ? foreground.since : null;
    return (
      <Banner
        tone="warn"
        className="safari-in-use"
        icon={<Hand />}
        action={<span className="banner-elapsed num">{elapsedText(since, now)}</span>}
      >
        {foreground.reason === "download" ? t("fg.download", { hands }) : t("fg.refresh")}
      </Banner>
    );
  }
  if (jobIsRunning(state.job)) {
    const kind = state.browser.kind ?? state.chrome?.active;
    return (
      <Banner tone="accent" icon={<MonitorSmartphone />}>
        {t(kind === "chrome" ? "fg.collecting_chrome" : "fg.collecting")}
      </Banner>
    );
  }
  return null;
}

/** The analysis is being rebuilt with new hands. */
export function AnalysisBuildingBanner() {
  const { state } = useWorker();
  const { t } = useI18n();
  const since = state.analysisBuilding;
  const now = useNow(since !== null);
  if (since === null) return null;
  return (
    <Banner tone="accent" icon={<LoaderCircle className="spin" />}>
      {t("building.notice", { elapsed: elapsedText(since, now) })}
    </Banner>
  );
}
