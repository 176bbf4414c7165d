// The frame: onboarding or the main layout (sidebar, banners, the current
// screen inside its error boundary) and the toast.
import { Suspense, lazy, useEffect } from "react";
import { useAnalysisInvalidation } from "../analysis";
import { useCloudEngines } from "../cloud";
import { useI18n } from "../i18n";
import { useWorker } from "../worker";
import { AnalysisBuildingBanner, AppOutdatedBanner, BrowserInUseBanner } from "./Banners";
import { useDesktopNotifications } from "./notify";
import { OnboardingScreen } from "./Onboarding";
import { useOnboardingDecision } from "./onboardingDecision";
import { PageErrorBoundary } from "./PageErrorBoundary";
import { openDefault, useHash, useRoute } from "../navigation/router";
import { defaultRoute, isAnalysisRoute, knownRoute, parseHash } from "../navigation/routes";
import { AnalysisRouteSwitch, DataRouteSwitch } from "./RouteSwitch";
import { Sidebar } from "./Sidebar";
import { Toast } from "../widgets";

// The update prompt loads apart from the first paint; it shows nothing until a check finds an update.
const UpdatePrompt = lazy(() => import("../screens/update/UpdatePrompt").then((m) => ({ default: m.UpdatePrompt })));

export function App() {
  const { state } = useWorker();
  const { locale } = useI18n();
  const hash = useHash();
  const [route, go] = useRoute("collect");
  const id = parseHash(hash)[1];

  useDesktopNotifications();
  useAnalysisInvalidation();
  useCloudEngines(route, state.loaded);

  const hasAccounts = state.accounts.length > 0;
  const analysisStatus = state.analysis?.status;
  const hashIsKnown = knownRoute(hash) !== null;
  useEffect(() => {
    if (state.loaded && !hashIsKnown) openDefault(defaultRoute(hasAccounts, analysisStatus));
  }, [state.loaded, hasAccounts, analysisStatus, hashIsKnown]);

  const onboarding = useOnboardingDecision(state);
  if (onboarding === "shown") {
    return (
      <>
        <OnboardingScreen locale={locale} go={go} />
        <Toast />
      </>
    );
  }

  const analysis = isAnalysisRoute(route);
  return (
    <div className="app">
      <Sidebar route={route} go={go} />
      <main className="main" id="main">
        <AppOutdatedBanner />
        <BrowserInUseBanner />
        {analysis && route !== "aof" && <AnalysisBuildingBanner />}
        <PageErrorBoundary key={route}>
          {analysis ? (
            <AnalysisRouteSwitch route={route} id={id} go={go} />
          ) : (
            <DataRouteSwitch route={route} id={id} go={go} />
          )}
        </PageErrorBoundary>
      </main>
      <Suspense fallback={null}>
        <UpdatePrompt />
      </Suspense>
      <Toast />
    </div>
  );
}
