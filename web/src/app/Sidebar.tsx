import type { LucideIcon } from "lucide-react";
import {
  ChartColumn,
  CircleUser,
  Crosshair,
  Database,
  Download,
  Flame,
  Grid3x3,
  House,
  LifeBuoy,
  List,
  NotebookPen,
  Scale,
  Settings,
  Trophy,
  Users,
} from "lucide-react";
import { BrandMark, BrandName } from "../design";
import { useI18n } from "../i18n";
import { AccountSwitcher } from "./AccountSwitcher";
import type { Go } from "../navigation/router";
import type { Route } from "../navigation/routes";
import { StatusChip } from "./StatusChip";

type NavEntry = readonly [route: Route, icon: LucideIcon];

const ANALYSIS_NAV: readonly NavEntry[] = [
  ["overview", House],
  ["hands", List],
  ["reports", ChartColumn],
  ["actionprofit", Crosshair],
  ["icm", Scale],
  ["range", Grid3x3],
  ["players", Users],
  ["ainotes", NotebookPen],
  ["tournaments", Trophy],
  ["aof", Flame],
];

const DATA_NAV: readonly NavEntry[] = [
  ["collect", Download],
  ["accounts", CircleUser],
  ["library", Database],
];

const FOOT_NAV: readonly NavEntry[] = [
  ["help", LifeBuoy],
  ["settings", Settings],
];

/** The navigation entry a route belongs to ("collect/zip" belongs to "collect"). */
export function navRouteOf(route: Route): Route {
  return route === "collect/zip" ? "collect" : route;
}

function NavItem({ entry, current, go }: { entry: NavEntry; current: Route; go: Go }) {
  const { t } = useI18n();
  const [route, Icon] = entry;
  return (
    <button
      type="button"
      className="nav-item"
      aria-current={current === route ? "page" : undefined}
      onClick={() => go(route)}
    >
      <Icon size={16} aria-hidden="true" />
      {t(`nav.${route}`)}
    </button>
  );
}

export function Sidebar({ route, go }: { route: Route; go: Go }) {
  const { t } = useI18n();
  const current = navRouteOf(route);
  const items = (entries: readonly NavEntry[]) =>
    entries.map((entry) => <NavItem key={entry[0]} entry={entry} current={current} go={go} />);
  return (
    <nav className="sidebar" aria-label={t("app.name")}>
      <div className="brand">
        <BrandMark size={28} />
        <div className="brand-text">
          <BrandName />
          <span className="tagline">{t("app.tagline")}</span>
        </div>
      </div>
      <AccountSwitcher go={go} />
      <div className="nav-section">{t("nav.section.analysis")}</div>
      {items(ANALYSIS_NAV)}
      <div className="nav-section">{t("nav.section.data")}</div>
      {items(DATA_NAV)}
      <div className="sidebar-spacer" />
      <StatusChip go={go} />
      {items(FOOT_NAV)}
    </nav>
  );
}
