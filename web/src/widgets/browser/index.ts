// The browser checks shared by the collect screen and onboarding: the
// checklist with its items, remedy steps and fix buttons, the identity
// panel, their pure logic and their timing hooks.

export { PreflightCard, PreflightItem, RemedySteps, type PreflightItemProps } from "./PreflightCard";
export { FixButtons, type FixButtonsProps } from "./FixButtons";
export { IdentityPanel } from "./IdentityPanel";
export { PreflightPoller, type PreflightSnapshot } from "./preflightPoller";
export { useClock, useLater } from "./timers";
export * from "./browserChecks";
