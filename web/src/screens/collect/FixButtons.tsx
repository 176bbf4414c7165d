// The fix buttons now live with the shared widgets.
export { FixButtons, type FixButtonsProps } from "../../widgets/browser";
