// The collect screen: its page, browser panels, incidents and guide.

export { IncidentBlock, type IncidentBlockProps } from "./IncidentBlock";
export { IllustratedGuide, type IllustratedGuideProps } from "./IllustratedGuide";
export * from "./incident";
export { GUIDE_IMAGES, type GuideImage } from "./guideImages";
export { CollectBrowserPanels } from "./CollectBrowserPanels";
export { CollectPage, type CollectPageProps } from "./CollectPage";
