// Where the page is and whose data it shows: the hash routes and router, and
// the view account. Screens, widgets, the analysis client and the frame use it.
export * from "./routes";
export { go, navigate, navigateToItem, useHash, useRoute, useRouteParam, useRouteQuery, type Go } from "./router";
export {
  ALL_ACCOUNTS,
  VIEW_ACCOUNT_KEY,
  getViewAccount,
  setViewAccount,
  subscribeViewAccount,
  useViewAccount,
} from "./viewAccount";
