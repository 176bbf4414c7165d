// The decisions one by one, each opening its hand at that decision; only
// the rows on screen are drawn.

import { useRef } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { itemHref } from "../../navigation";
import { decisionLabel } from "../../widgets/actionprofit";
import {
  InlineCards,
  RowLink,
  SignedNumber,
  SpacerRow,
  positionLabel,
  rowClick,
  useNumberFormat,
  useRowWindow,
  workerTimeText,
} from "../../widgets";
import type { ApOccurrence } from "./types";

export function ApOccurrences({ items, cards = true }: { items: readonly ApOccurrence[]; cards?: boolean }) {
  const { t, dateTime } = useI18n();
  const format = useNumberFormat();
  const body = useRef<HTMLTableSectionElement>(null);
  const rows = useRowWindow(body, items.length);
  const columns = cards ? 9 : 8;
  return (
    <div className="ap-table-wrap">
      <table className="dtable ap-occ">
        <thead>
          <tr>
            <th>{t("ap.occ.col.time")}</th>
            <th>{t("ap.occ.col.tournament")}</th>
            <th>{t("ap.occ.col.position")}</th>
            {cards && <th>{t("ap.occ.col.cards")}</th>}
            <th>{t("ap.occ.col.board")}</th>
            <th>{t("ap.occ.col.decision")}</th>
            <th className="r">{t("ap.occ.col.pot")}</th>
            <th className="r">{t("ap.occ.col.ap")}</th>
            <th className="r">{t("ap.occ.col.net")}</th>
          </tr>
        </thead>
        <tbody ref={body}>
          <SpacerRow height={rows.before} columns={columns} />
          {items.slice(rows.from, rows.to).map((item, offset) => {
            const href = `${itemHref("hands", item.hand_id)}?at=${item.seq}`;
            const time = workerTimeText(item.played_at ?? "");
            return (
              <tr key={`${item.hand_id}-${item.seq}`} data-row={rows.from + offset} {...rowClick(href)}>
                <td className="num">
                  <RowLink href={href} label={t("ap.occ.open", { id: item.hand_id })}>
                    {time === null ? "—" : dateTime(time)}
                  </RowLink>
                </td>
                <td className="ap-occ-tour">{item.tournament || "—"}</td>
                <td>{item.position ? positionLabel(item.position) : "—"}</td>
                {cards && (
                  <td>
                    <InlineCards cards={item.cards ?? ""} />
                  </td>
                )}
                <td>
                  <InlineCards cards={item.board ?? ""} />
                </td>
                <td>
                  {decisionLabel(t, item.act, item.tag, item.size_bucket)}
                  {item.all_in && <span className={classNames("pill", "ap-allin")}>{t("ap.occ.allin")}</span>}
                  {item.spot && <span className="faint"> {t(`ap.spot.${item.spot}`)}</span>}
                </td>
                <td className="r num">{format.one(item.pot_bb)}</td>
                <td className="r num">
                  <SignedNumber v={item.ap_bb} digits={2} />
                </td>
                <td className="r num">
                  <SignedNumber v={item.net_bb} />
                </td>
              </tr>
            );
          })}
          <SpacerRow height={rows.after} columns={columns} />
        </tbody>
      </table>
    </div>
  );
}
