// Test helpers now shared with the browser widgets.
export * from "../../widgets/browser/testing";
