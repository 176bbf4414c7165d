// The timing hooks of the browser checks now live with the shared widgets.
export { useClock, useLater } from "../../widgets/browser";
