// The hands where the player left the push/fold chart, newest first; only
// the rows in view of the card's scroll box are drawn.

import { useRef } from "react";
import { classNames } from "../../design";
import { useI18n } from "../../i18n";
import { MISSING, SignedNumber, SpacerRow, TableHead, TitledCard, useRowWindow } from "../../widgets";
import { newestFirst, parseAofSpot, spotLabel, type AofSummary } from "./aof";

export function AofDeviations({ summary }: { summary: AofSummary }) {
  const { t } = useI18n();
  const rows = newestFirst(summary.deviations);
  const body = useRef<HTMLTableSectionElement>(null);
  const drawn = useRowWindow(body, rows.length);
  return (
    <TitledCard id="aof-dev-title" title={t("aof.dev")} sub={t("aof.dev_sub", { n: rows.length })}>
      {rows.length === 0 ? (
        <p className="muted">{t("aof.dev.none")}</p>
      ) : (
        <div className="aof-table-wrap aof-dev">
          <table className="dtable">
            <TableHead
              columns={[
                { label: t("aof.col.played") },
                { label: t("aof.col.hand") },
                { label: t("aof.col.spot") },
                { label: t("aof.col.did") },
                { label: t("aof.col.result"), num: true },
                { label: t("aof.col.ev"), num: true },
              ]}
            />
            <tbody ref={body}>
              <SpacerRow height={drawn.before} columns={6} />
              {rows.slice(drawn.from, drawn.to).map((d, offset) => (
                <tr key={`${d.id}-${drawn.from + offset}`} data-row={drawn.from + offset}>
                  <td className="aof-when">{d.played_at.slice(0, 16)}</td>
                  <td>
                    <strong>{d.hand}</strong>
                  </td>
                  <td>{spotLabel(t, parseAofSpot(d.spot, d.position))}</td>
                  <td>
                    <span className={classNames("pill small", d.action === "allin" ? "warn" : "accent")}>
                      {t("aof.did", { did: t(`aof.act.${d.action}`), chart: t(`aof.act.${d.chart}`) })}
                    </span>
                  </td>
                  <td className="num">
                    <SignedNumber v={d.net_bb} />
                  </td>
                  <td className="num">{d.ev_bb === null ? MISSING : <SignedNumber v={d.ev_bb} />}</td>
                </tr>
              ))}
              <SpacerRow height={drawn.after} columns={6} />
            </tbody>
          </table>
        </div>
      )}
    </TitledCard>
  );
}
