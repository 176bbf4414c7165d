// The browser checks and incidents of the collect screen and onboarding.

export { PreflightCard, PreflightItem, RemedySteps, type PreflightItemProps } from "./PreflightCard";
export { FixButtons, type FixButtonsProps } from "./FixButtons";
export { IdentityPanel } from "./IdentityPanel";
export { IncidentBlock, type IncidentBlockProps } from "./IncidentBlock";
export { IllustratedGuide, type IllustratedGuideProps } from "./IllustratedGuide";
export * from "./browserChecks";
export * from "./incident";
export { GUIDE_IMAGES, type GuideImage } from "./guideImages";
export { CollectBrowserPanels } from "./CollectBrowserPanels";
export { CollectPage, type CollectPageProps } from "./CollectPage";
