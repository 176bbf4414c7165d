// The identified opponents: lead tiles, toolbar, the sortable table and its
// pages. The route query holds every choice, so a link restores the view.

import "./players.css";
import { useCallback, useEffect } from "react";
import { ErrorState, LoadingState, WrongFilters, useAnalysis } from "../../analysis";
import { PageHeader, classNames } from "../../design";
import { useI18n } from "../../i18n";
import { navigate, routeHref, useRouteQuery } from "../../navigation";
import { OpponentLeadTiles } from "./OpponentLeadTiles";
import { PlayersTable } from "./PlayersTable";
import { PlayersToolbar } from "./PlayersToolbar";
import {
  NO_NOTE_ROWS,
  PLAYERS_PAGE_SIZE,
  changedQuery,
  hasFilters,
  listState,
  noNotePage,
  pageCount,
  playersQuery,
  readableQuery,
  sortPatch,
  wrongPlayersMembers,
} from "./listQuery";
import type { PlayersAnswer } from "./types";

/** The labels the wrong-value sentences name the route members by. */
const WRONG_LABELS: Readonly<Record<string, string>> = { sort: "pl.sort", type: "pl.col.type", min: "pl.min_hands" };

export function PlayersPage() {
  const { t } = useI18n();
  const route = useRouteQuery();
  // A value the list cannot use (an unknown sort or type, a minimum with
  // letters) is left out and named above the list until it is removed.
  const wrong = wrongPlayersMembers(route);
  const query = readableQuery(route);
  const state = listState(query);
  const params = state.noNotes
    ? playersQuery(query, state.sort, state.dir, 1, NO_NOTE_ROWS)
    : playersQuery(query, state.sort, state.dir, state.page, PLAYERS_PAGE_SIZE);
  const list = useAnalysis<PlayersAnswer>("players", params, { scoped: false });

  const apply = useCallback(
    (patch: Record<string, string>) => navigate("players", changedQuery(route, patch)),
    [route],
  );
  const openView = useCallback((view: Record<string, string>) => navigate("players", view), []);

  const data = list.data;
  const shown =
    data === null
      ? null
      : state.noNotes
        ? noNotePage(data.items ?? [], data.total ?? 0, state.page)
        : { items: data.items ?? [], total: data.total ?? 0, capped: false };
  const size = state.noNotes ? PLAYERS_PAGE_SIZE : data?.size || PLAYERS_PAGE_SIZE;
  const pages = shown === null ? 1 : pageCount(shown.total, size);

  // A page beyond the end (an old link, a list that shrank) moves to the last page.
  useEffect(() => {
    if (data !== null && !list.loading && state.page > pages) {
      navigate("players", { ...route, page: pages > 1 ? String(pages) : "" });
    }
  }, [data, list.loading, state.page, pages, route]);

  let body;
  if (list.error !== null) body = <ErrorState code={list.error} />;
  else if (shown === null) body = <LoadingState />;
  else if (shown.items.length === 0)
    body = (
      <div className="empty pl-empty">
        <p>{t("pl.empty")}</p>
        {hasFilters(query) && (
          <a className="btn" href={routeHref("players")}>
            {t("pl.clear_filters")}
          </a>
        )}
      </div>
    );
  else
    body = (
      <>
        <PlayersTable items={shown.items} state={state} onSort={(key) => apply(sortPatch(state, key))} />
        <nav className="pl-pager" aria-label={t("pager.label")}>
          <button
            type="button"
            className="btn"
            disabled={state.page <= 1}
            onClick={() => navigate("players", { ...route, page: state.page - 1 > 1 ? String(state.page - 1) : "" })}
          >
            {t("pl.prev")}
          </button>
          <span className="muted num">{t("pl.page", { p: state.page, n: pages })}</span>
          <button
            type="button"
            className="btn"
            disabled={state.page >= pages}
            onClick={() => navigate("players", { ...route, page: String(state.page + 1) })}
          >
            {t("pl.next")}
          </button>
          {shown.capped && <span className="muted pl-capped">{t("pl.nn_capped", { n: NO_NOTE_ROWS })}</span>}
        </nav>
      </>
    );

  return (
    <div className="an-page players-page">
      <PageHeader
        title={t("pl.title")}
        subtitle={
          shown !== null
            ? t("pl.subtitle", { count: shown.total })
            : list.error === null
              ? t("pl.subtitle_loading")
              : undefined
        }
      />
      <OpponentLeadTiles query={query} onView={openView} />
      <section
        className={classNames("card pl-list", list.loading && data !== null && "is-busy")}
        aria-busy={list.loading}
      >
        <PlayersToolbar query={query} onChange={apply} />
        <WrongFilters
          wrong={wrong.map((member) => ({ ...member, label: t(WRONG_LABELS[member.key] ?? member.key) }))}
          onDrop={() => apply(Object.fromEntries(wrong.map(({ key }) => [key, ""])))}
        />
        {body}
      </section>
    </div>
  );
}
