// The identity panel now lives with the shared widgets.
export { IdentityPanel } from "../../widgets/browser";
