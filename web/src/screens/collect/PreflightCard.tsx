// The browser checklist now lives with the shared widgets.
export { PreflightCard, PreflightItem, RemedySteps, type PreflightItemProps } from "../../widgets/browser";
