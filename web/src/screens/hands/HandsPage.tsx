// The hands list: the work queue, quick views, search, tags, filter chips,
// review progress, the sortable table and its pages.

import "./hands.css";
import { useEffect } from "react";
import { FilterMenu, WrongFilters, analysisGate, useAnalysis, useScopeLabel } from "../../analysis";
import { navigate, useRouteQuery } from "../../navigation";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { useNumberFormat } from "../../widgets";
import type { HandListAnswer } from "./handRecord";
import { chipLabel } from "./filterChips";
import { ActiveFilterChips, HandsToolbar } from "./HandsToolbar";
import { HandsPager, HandsTable, ReviewProgress } from "./HandsTable";
import {
  HAND_PAGE_SIZE,
  changedQuery,
  handListParams,
  listOrder,
  pageCount,
  pageQuery,
  saveHandsListQuery,
  wrongMembers,
  type HandsQuery,
} from "./listQuery";
import { useReviewTags } from "./meta";
import { WorkQueueCard } from "./WorkQueueCard";

/** Opens the hands list with a query (every change of the list goes through here). */
export function openHandsList(query: HandsQuery): void {
  navigate("hands", query);
}

export function HandsPage() {
  const { t } = useI18n();
  const format = useNumberFormat();
  const query = useRouteQuery();
  const order = listOrder(query);
  const wrong = wrongMembers(query);
  const scope = useScopeLabel();
  const reviewTags = useReviewTags();

  useEffect(() => {
    saveHandsListQuery(query);
  }, [query]);

  const list = useAnalysis<HandListAnswer>("hands", {
    ...handListParams(query),
    sort: order.sort,
    dir: order.dir,
    page: order.page,
    size: HAND_PAGE_SIZE,
  });
  const data = list.data;
  const lastPage = data === null ? null : pageCount(data.total, data.size || HAND_PAGE_SIZE);

  // A page beyond the end (an old link, a list that shrank) moves to the last page.
  useEffect(() => {
    if (lastPage !== null && !list.loading && order.page > lastPage) openHandsList(pageQuery(query, lastPage));
  }, [lastPage, list.loading, order.page, query]);
  const subtitle =
    data === null
      ? scope
      : t("hd.subtitle", {
          scope,
          hands: t("an.n_hands", { count: data.total }),
          net: format.signed(data.net_bb ?? 0),
          ev: format.signed(data.ev_bb ?? 0),
        });
  const gate = analysisGate([list]);

  return (
    <div className="an-page hands-page">
      <PageHeader title={t("hd.title")} subtitle={subtitle} actions={<FilterMenu />} />
      <WorkQueueCard query={query} onOpen={openHandsList} />
      <section
        className={classNames("card hd-list", list.loading && data !== null && "is-busy")}
        aria-busy={list.loading}
      >
        <HandsToolbar query={query} reviewTags={reviewTags} onChange={openHandsList} />
        <ActiveFilterChips query={query} onChange={openHandsList} />
        <WrongFilters
          wrong={wrong.map(({ key, value, kind }) => ({ key, value, kind, label: chipLabel(key, t) }))}
          onDrop={() =>
            openHandsList(changedQuery(query, Object.fromEntries(wrong.map(({ key }) => [key, undefined]))))
          }
        />
        {gate ??
          (data !== null && (
            <>
              <ReviewProgress query={query} total={data.total} />
              <HandsTable items={data.items} query={query} onChange={openHandsList} />
              <HandsPager
                query={query}
                total={data.total}
                size={data.size || HAND_PAGE_SIZE}
                onChange={openHandsList}
              />
            </>
          ))}
      </section>
    </div>
  );
}
