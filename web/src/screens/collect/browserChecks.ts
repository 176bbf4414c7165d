// The pure logic of the browser checks now lives with the shared widgets.
export * from "../../widgets/browser/browserChecks";
