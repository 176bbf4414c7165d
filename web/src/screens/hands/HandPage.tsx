// One hand: breadcrumbs back to the list, previous and next hand of the
// list, the unmapped-names banner, the replayer, the action log and the
// player's own review.

import "./hands.css";
import { ChevronLeft, ChevronRight, UserRoundSearch } from "lucide-react";
import { useMemo } from "react";
import { ErrorState, LoadingState, handRoute, invalidateRoutes, useAnalysis } from "../../analysis";
import { navigateToItem, routeHref, useRouteQuery } from "../../navigation";
import { Banner, PageHeader } from "../../design";
import { useI18n } from "../../i18n";
import { workerTimeText } from "../../widgets";
import { ActionLog } from "./ActionLog";
import { playedTimeText } from "./dates";
import type { HandRecord } from "./handRecord";
import { HandReviewNotes } from "./HandReviewNotes";
import { loadHandsListQuery, savedHandListParams } from "./listQuery";
import { useReviewTags } from "./meta";
import { unmappedCount } from "./replay";
import { ReplayControls } from "./ReplayControls";
import { ReplayTable } from "./ReplayTable";
import { ApHandPanelSlot, IcmHandNoteSlot } from "./slots";
import { useReplay } from "./useReplay";

const NOT_FOUND_CODES: ReadonlySet<string> = new Set(["not found", "HTTP_404"]);

/** The answer as a hand record when it is the hand asked for; missing lists read as empty. */
function handOf(data: HandRecord | null, id: string): HandRecord | null {
  if (data === null || typeof data !== "object" || String(data.id) !== id) return null;
  return {
    ...data,
    seats: Array.isArray(data.seats) ? data.seats : [],
    actions: Array.isArray(data.actions) ? data.actions : [],
  };
}

export interface HandPageProps {
  id: string;
}

export function HandPage({ id }: HandPageProps) {
  const { t } = useI18n();
  const route = handRoute(id);
  const answer = useAnalysis<HandRecord>(route, {}, { scoped: false });
  // An answer for the hand shown before this one does not count.
  const hand = useMemo(() => handOf(answer.data, id), [answer.data, id]);
  const crumbs = [
    { label: t("hd.title"), href: routeHref("hands", loadHandsListQuery()) },
    { label: t("hd.r.crumb", { id }) },
  ];

  if (hand === null) {
    let body;
    if (answer.error !== null && NOT_FOUND_CODES.has(answer.error)) {
      body = (
        <p className="card hd-not-found" role="status">
          {t("hd.r.not_found")}
        </p>
      );
    } else if (answer.error !== null) {
      body = <ErrorState code={answer.error} onRetry={() => invalidateRoutes([route])} />;
    } else {
      body = <LoadingState />;
    }
    return (
      <div className="an-page hand-page">
        <PageHeader title={t("hd.r.crumb", { id })} crumbs={crumbs} />
        {body}
      </div>
    );
  }
  return <HandView key={hand.id} hand={hand} crumbs={crumbs} />;
}

function handTitle(hand: HandRecord, i18n: ReturnType<typeof useI18n>): string {
  const parts: string[] = [];
  if (hand.tournament) parts.push(hand.tournament);
  if (hand.level !== null && hand.level !== undefined && hand.level !== "")
    parts.push(i18n.t("hd.r.level", { n: hand.level }));
  if (hand.played_at) parts.push(playedTimeText(i18n, workerTimeText(hand.played_at) ?? undefined, hand.played_at));
  return parts.join(" · ");
}

interface HandViewProps {
  hand: HandRecord;
  crumbs: Array<{ label: string; href?: string }>;
}

function HandView({ hand, crumbs }: HandViewProps) {
  const i18n = useI18n();
  const query = useRouteQuery();
  const at = query.at !== undefined && query.at.trim() !== "" ? Number(query.at) : Number.NaN;
  const replay = useReplay(hand, Number.isFinite(at) ? at : null);
  const reviewTags = useReviewTags();
  const title = handTitle(hand, i18n) || i18n.t("hd.r.crumb", { id: hand.id });

  return (
    <div className="an-page hand-page">
      <PageHeader title={title} crumbs={crumbs} actions={<HandNavigation id={hand.id} />} />
      <UnmappedBanner hand={hand} />
      {hand.icm !== null && typeof hand.icm === "object" && <IcmHandNoteSlot hand={hand} icm={hand.icm} />}
      <div className="hd-replay-grid">
        <section className="card hd-replayer" aria-label={i18n.t("hd.r.table")}>
          <ReplayTable hand={hand} replay={replay} />
          <ReplayControls replay={replay} />
        </section>
        <section className="card hd-actions" aria-labelledby="hd-log-title">
          <h2 id="hd-log-title" className="card-title">
            {i18n.t("hd.r.log")}
          </h2>
          <ActionLog hand={hand} replay={replay} />
          <HandReviewNotes hand={hand} reviewTags={reviewTags} />
        </section>
      </div>
      <ApHandPanelSlot hand={hand} replay={replay} />
    </div>
  );
}

/** The hand ids of the list the user came from, in its order. */
function handIdsOf(data: unknown): string[] {
  const list = Array.isArray(data) ? data : (data as { ids?: unknown } | null)?.ids;
  return Array.isArray(list) ? list.map((id) => String(id)) : [];
}

function HandNavigation({ id }: { id: string }) {
  const { t } = useI18n();
  const ids = handIdsOf(useAnalysis<unknown>("hand_ids", savedHandListParams()).data);
  const index = ids.indexOf(id);
  const previous = index > 0 ? ids[index - 1] : null;
  const next = index >= 0 && index < ids.length - 1 ? ids[index + 1] : null;
  return (
    <div className="hd-nav">
      {index >= 0 && <span className="muted num">{t("hd.r.in_list", { p: index + 1, n: ids.length })}</span>}
      <button
        type="button"
        className="btn"
        disabled={previous === null}
        onClick={() => previous !== null && navigateToItem("hands", previous)}
      >
        <ChevronLeft size={14} aria-hidden="true" />
        <span>{t("hd.r.prev")}</span>
      </button>
      <button
        type="button"
        className="btn"
        disabled={next === null}
        onClick={() => next !== null && navigateToItem("hands", next)}
      >
        <span>{t("hd.r.next")}</span>
        <ChevronRight size={14} aria-hidden="true" />
      </button>
    </div>
  );
}

function UnmappedBanner({ hand }: { hand: HandRecord }) {
  const { t } = useI18n();
  const count = unmappedCount(hand);
  if (count === 0) return null;
  return (
    <Banner
      tone="accent"
      icon={<UserRoundSearch size={16} />}
      action={
        <a className="link" href={routeHref("collect")}>
          {t("hd.r.get_names")}
        </a>
      }
    >
      {t("hd.r.unmapped", { count })}
    </Banner>
  );
}
