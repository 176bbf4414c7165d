// "Worth reviewing": tiles of hand sets that repay a second look, each with
// its count and how many of its hands are still unreviewed.

import { useAnalysis } from "../../analysis";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { topLeak, useNumberFormat } from "../../widgets";
import { shortDay } from "./dates";
import type { HandListAnswer } from "./handRecord";
import { handListParams, isViewPressed, type HandsQuery } from "./listQuery";
import { handsLeft, lastDayOf, leakQuery, tileOrder, workQueueTiles, type WorkQueueTile } from "./workQueue";

interface SummaryAnswer {
  leaks?: Array<{ label?: string; filter?: unknown; [key: string]: unknown }>;
}

const NEWEST = { size: 1, sort: "time", dir: "desc" } as const;

export interface WorkQueueCardProps {
  query: HandsQuery;
  onOpen: (query: HandsQuery) => void;
}

export function WorkQueueCard({ query, onOpen }: WorkQueueCardProps) {
  const { t } = useI18n();
  const summary = useAnalysis<SummaryAnswer>("summary");
  const newest = useAnalysis<HandListAnswer>("hands", NEWEST);
  if (newest.error !== null || newest.unanalysed !== null || newest.data === null || newest.data.total === 0)
    return null;

  const leak = topLeak(summary.data?.leaks ?? []) ?? null;
  const leakFilter = leak === null ? null : leakQuery(leak.filter);
  const lastDay = lastDayOf(newest.data.items[0]?.played_at);
  const tiles = workQueueTiles(leakFilter, lastDay);

  return (
    <section className="card hd-wr" aria-labelledby="hd-wr-title">
      <div className="hd-wr-head">
        <h2 id="hd-wr-title" className="card-title">
          {t("hd.wr.title")}
        </h2>
        <p className="muted">{t("hd.wr.sub")}</p>
      </div>
      <div className="hd-wr-tiles">
        {tiles.map((tile) => (
          <WorkQueueTileView
            key={tile.key}
            tile={tile}
            name={tile.key === "leak" ? String(leak?.label ?? "") : t(`hd.wr.${tile.key}`)}
            lastDay={lastDay}
            pressed={isViewPressed(query, tile.query)}
            onOpen={onOpen}
          />
        ))}
      </div>
    </section>
  );
}

interface TileViewProps {
  tile: WorkQueueTile;
  name: string;
  lastDay: string | null;
  pressed: boolean;
  onOpen: (query: HandsQuery) => void;
}

function WorkQueueTileView({ tile, name, lastDay, pressed, onOpen }: TileViewProps) {
  const { t, locale } = useI18n();
  const format = useNumberFormat();
  const filters = handListParams(tile.query);
  const count = useAnalysis<HandListAnswer>("hands", { ...filters, size: 1, ...tileOrder(tile.query) });
  const reviewed = useAnalysis<HandListAnswer>(tile.countsUnreviewed ? "hands" : null, {
    ...filters,
    reviewed: "1",
    size: 1,
  });

  const total = count.error === null ? count.data?.total : undefined;
  let why: string | null;
  switch (tile.key) {
    case "big_lost":
      why = t("hd.wr.big_lost_why", { pot: "30" });
      break;
    case "unluckiest": {
      const first = count.data?.items[0];
      const gap = first === undefined ? null : (first.ev_bb ?? 0) - (first.net_bb ?? 0);
      why =
        count.data === null
          ? null
          : gap !== null && gap > 0
            ? t("hd.wr.unluckiest_why", { gap: format.one(gap) })
            : t("hd.wr.unluckiest_none");
      break;
    }
    case "sd_lost":
      why = t("hd.wr.sd_lost_why", { pot: "20" });
      break;
    case "leak":
      why = t("hd.wr.leak_why");
      break;
    case "last_day":
      why = t("hd.wr.last_day_why", { day: lastDay === null ? "" : shortDay(locale, lastDay) });
      break;
  }

  const reviewedTotal = reviewed.error === null ? reviewed.data?.total : undefined;
  const left =
    tile.countsUnreviewed && total !== undefined && total > 0 && reviewedTotal !== undefined
      ? handsLeft(total, reviewedTotal)
      : null;

  return (
    <button
      type="button"
      className={classNames("hd-wr-tile", pressed && "on")}
      aria-pressed={pressed}
      title={t("hd.wr.apply", { name })}
      onClick={() => onOpen(tile.query)}
    >
      <span className="hd-wr-name">{name}</span>
      <span className="hd-wr-count num">{total === undefined ? "…" : t("an.n_hands", { count: total })}</span>
      {why !== null && <span className="hd-wr-why muted">{why}</span>}
      {left !== null && (
        <span className={classNames("hd-wr-left", left > 0 ? "st-warn" : "st-ok")}>
          {left > 0 ? t("hd.wr.left", { n: left }) : t("hd.wr.done")}
        </span>
      )}
    </button>
  );
}
