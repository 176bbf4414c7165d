// Whether the page shows onboarding: decided once, the first time the store
// is loaded with settings; shown turns into not shown once the settings read
// `onboarded` true, never back.

import { useState } from "react";
import type { WorkerState } from "../worker";

export type OnboardingDecision = "undecided" | "shown" | "not_shown";

export type OnboardingInput = Pick<WorkerState, "loaded" | "settings" | "accounts">;

export function nextOnboardingDecision(decision: OnboardingDecision, state: OnboardingInput): OnboardingDecision {
  let next = decision;
  if (next === "undecided" && state.loaded && state.settings !== null) {
    next = state.settings.onboarded !== true && state.accounts.length === 0 ? "shown" : "not_shown";
  }
  if (next === "shown" && state.settings?.onboarded === true) next = "not_shown";
  return next;
}

export function useOnboardingDecision(state: OnboardingInput): OnboardingDecision {
  const [decision, setDecision] = useState<OnboardingDecision>("undecided");
  const next = nextOnboardingDecision(decision, state);
  // Updating this component's own state while rendering: React renders it
  // again at once, before anything is shown.
  if (next !== decision) setDecision(next);
  return next;
}
