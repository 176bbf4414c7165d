// The first-run screen, loaded when it is first shown: most starts never
// need it.
import { Suspense, lazy } from "react";
import type { Language } from "../i18n";
import type { Go } from "../navigation/router";

const Onboarding = lazy(() => import("../screens/onboarding").then((m) => ({ default: m.Onboarding })));

export interface OnboardingProps {
  locale: Language;
  go: Go;
}

export function OnboardingScreen({ locale, go }: OnboardingProps) {
  return (
    <Suspense fallback={null}>
      <Onboarding locale={locale} go={go} />
    </Suspense>
  );
}
