// The first-run screen.

export { Onboarding, type OnboardingProps } from "./Onboarding";
