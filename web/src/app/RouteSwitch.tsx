// Which screen a route shows. Screens that are not built yet show their
// placeholder; each later screen takes its place here and receives `go`.
import { Suspense, lazy } from "react";
import type { Go } from "../navigation/router";
import type { Route } from "../navigation/routes";

// Screens load on first use, so the first paint stays light.
const HandsPage = lazy(() => import("../screens/hands/HandsPage").then((m) => ({ default: m.HandsPage })));
const HandPage = lazy(() => import("../screens/hands/HandPage").then((m) => ({ default: m.HandPage })));
const OverviewPage = lazy(() => import("../screens/overview/OverviewPage").then((m) => ({ default: m.OverviewPage })));
const TournamentsPage = lazy(() =>
  import("../screens/tournaments/TournamentsPage").then((m) => ({ default: m.TournamentsPage })),
);
const RangePage = lazy(() => import("../screens/range/RangePage").then((m) => ({ default: m.RangePage })));
const AofPage = lazy(() => import("../screens/aof/AofPage").then((m) => ({ default: m.AofPage })));
const IcmPage = lazy(() => import("../screens/icm/IcmPage").then((m) => ({ default: m.IcmPage })));
const ReportsPage = lazy(() => import("../screens/reports/ReportsPage").then((m) => ({ default: m.ReportsPage })));
const PlayersPage = lazy(() => import("../screens/players/PlayersPage").then((m) => ({ default: m.PlayersPage })));
const CollectPage = lazy(() => import("../screens/collect/CollectPage").then((m) => ({ default: m.CollectPage })));
const PlayerPage = lazy(() => import("../screens/players/PlayerPage").then((m) => ({ default: m.PlayerPage })));
const LibraryPage = lazy(() => import("../screens/library/LibraryPage").then((m) => ({ default: m.LibraryPage })));
const HelpPage = lazy(() => import("../screens/library/HelpPage").then((m) => ({ default: m.HelpPage })));
const SettingsPage = lazy(() => import("../screens/settings/SettingsPage").then((m) => ({ default: m.SettingsPage })));
const ZipImport = lazy(() => import("../screens/zip/ZipImport").then((m) => ({ default: m.ZipImport })));
const AiNotesPage = lazy(() => import("../screens/cloud/AiNotesPage").then((m) => ({ default: m.AiNotesPage })));
const ActionProfitPage = lazy(() =>
  import("../screens/actionprofit/ActionProfitPage").then((m) => ({ default: m.ActionProfitPage })),
);

export interface RouteSwitchProps {
  route: Route;
  /** The item id of the hash ("hands/42" → "42"). */
  id?: string;
  go: Go;
}

/** The analysis routes: overview to aof. */
export function AnalysisRouteSwitch({ route, id }: RouteSwitchProps) {
  switch (route) {
    case "overview":
      return (
        <Suspense fallback={null}>
          <OverviewPage />
        </Suspense>
      );
    case "reports":
      return (
        <Suspense fallback={null}>
          <ReportsPage />
        </Suspense>
      );
    case "ainotes":
      return (
        <Suspense fallback={null}>
          <AiNotesPage />
        </Suspense>
      );
    case "actionprofit":
      return (
        <Suspense fallback={null}>
          <ActionProfitPage />
        </Suspense>
      );
    case "tournaments":
      return (
        <Suspense fallback={null}>
          <TournamentsPage />
        </Suspense>
      );
    case "range":
      return (
        <Suspense fallback={null}>
          <RangePage />
        </Suspense>
      );
    case "aof":
      return (
        <Suspense fallback={null}>
          <AofPage />
        </Suspense>
      );
    case "icm":
      return (
        <Suspense fallback={null}>
          <IcmPage />
        </Suspense>
      );
    case "hands":
      // With an id: one hand; without: the hands list.
      return <Suspense fallback={null}>{id === undefined ? <HandsPage /> : <HandPage key={id} id={id} />}</Suspense>;
    case "players":
      // With an id: one opponent; without: the opponents list.
      return (
        <Suspense fallback={null}>{id === undefined ? <PlayersPage /> : <PlayerPage key={id} id={id} />}</Suspense>
      );
    default:
      return null;
  }
}

/** Every other route; anything unknown is the collect screen. */
export function DataRouteSwitch({ route, go }: RouteSwitchProps) {
  switch (route) {
    case "collect/zip":
      return (
        <Suspense fallback={null}>
          <ZipImport go={go} />
        </Suspense>
      );
    case "library":
    case "accounts":
      return (
        <Suspense fallback={null}>
          <LibraryPage go={go} />
        </Suspense>
      );
    case "settings":
      return (
        <Suspense fallback={null}>
          <SettingsPage />
        </Suspense>
      );
    case "help":
      return (
        <Suspense fallback={null}>
          <HelpPage />
        </Suspense>
      );
    default:
      return (
        <Suspense fallback={null}>
          <CollectPage go={go} />
        </Suspense>
      );
  }
}
